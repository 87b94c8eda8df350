#pragma once
// The order kinds for the data combos: Rodzaj (text 5) and RodzajOpis (text 50).
#include "platform/recordset/recordset.h"
#include <optional>

class rodzajeZlecen {
public:
    // "Z" and "K", after the sentinel "All" when addEmpty. Fills rsRodzajeZlecen;
    // on failure it is left as it was.
    static bool Load(std::optional<Recordset> &rsRodzajeZlecen, bool addEmpty);
};
