#pragma once
// The benefit codes for the data combos: Kod (text 5) and Swiadczenie (text 150).
#include "platform/recordset/recordset.h"
#include <optional>

class kodySwiadczen {
public:
    // The five benefit codes, after the sentinel "Empty" when addEmpty.
    static bool Load(std::optional<Recordset> &rsKodySwiadczen, bool addEmpty);
};
