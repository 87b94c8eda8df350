#pragma once
// The item kinds, the source of the kind combo: fields Typ (Text 5) and TypOpis
// (Text 50), rows "S" item and "N" repair.
#include "platform/recordset/recordset.h"

class TypPrzedmiotu {
public:
    static bool Load(Recordset &rs);
};
