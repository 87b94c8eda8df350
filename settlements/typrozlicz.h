#pragma once
// The report types for the data combos: Typ (text 5) and TypOpis (text 50).
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class typRozlicz {
public:
    // "S", "N", "Z", "K" and the empty type ("Nieokreślone"), after the sentinel "All"
    // when addEmpty.
    static bool Load(std::optional<Recordset> &rsTypRozliczenia, bool addEmpty);
    // The types a creation may choose under the generation parameter: "10" supplies and
    // repairs, "01" confirmed requests and supply cards, "11" repairs, confirmed
    // requests other than repairs ("NZ") and supply cards; any other value none.
    static bool LoadEx(std::optional<Recordset> &rsTypRozliczenia, const QString &paramGen);
};

// The report statuses of the list filter: Status (0 none, 1 in preparation, 2 approved)
// and StatusOpis.
class statusRozlicz {
public:
    static bool Load(std::optional<Recordset> &rsStatusRozlicz);
};
