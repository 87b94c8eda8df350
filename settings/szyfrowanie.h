#pragma once
// The three encryption modes of an exported settlement report, for the combo of the
// settings dialog; the chosen mode is stored in the setting Szyfrowanie.
#include "platform/recordset/recordset.h"
#include <optional>

class Szyfrowanie {
public:
    // The modes "0", "1", "2" with their texts: fields Typ (Text, 5) and TypOpis
    // (Text, 150). Always all three, whether or not a payer key exists. On failure
    // (logged) the output is left as it was and the result is false.
    static bool Load(std::optional<Recordset> &rsSzyfrowanie);
};
