#pragma once
// The contract list for the contract list window (see UmowyPersist).
#include "platform/recordset/recordset.h"
#include <QString>

class UmowyCtr {
public:
    static bool Load(Recordset &rsUmowy, QString &msg);
};
