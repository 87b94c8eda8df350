#pragma once
// The order types for the data combos: Typ (text 5) and TypOpis (text 50).
#include "platform/recordset/recordset.h"
#include <optional>

class typyZlecen {
public:
    // "NULL" (undetermined), "S" and "N", after the sentinel "All" when addEmpty; the
    // undetermined type is described only in a list with the sentinel.
    static bool Load(std::optional<Recordset> &rsTypyZlecen, bool addEmpty);
};
