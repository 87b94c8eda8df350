#pragma once
// The units of an item's usage period, the source of the unit combo: fields Jednostka
// (Text 25) and Id (Text 1), in that order; rows "D" days, "M" months, "R" years and
// "W" as the doctor indicates.
#include "platform/recordset/recordset.h"

class OkresJednostka {
public:
    static bool Load(Recordset &rs);
};
