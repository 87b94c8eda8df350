#pragma once
// The item groups, the source of the group combos: fields Grupa (Text 5) and GrupaOpis
// (Text 50), rows "0" to "3". With addEmpty a first row "-1" / "-----------" stands for
// all groups (the catalogue list reads -1 as no group filter).
#include "platform/recordset/recordset.h"

class grupySrodkow {
public:
    static constexpr int Wszystkie = -1;
    // A new list in `rs`; true (the build cannot fail short of memory).
    static bool Load(Recordset &rs, bool addEmpty);
};
