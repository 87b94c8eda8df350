#pragma once
// The list of all stored contracts and annexes for the contract list window.
#include "platform/recordset/recordset.h"
#include <QString>

class UmowyPersist {
public:
    // One row per T_UMOWA row with IDUmowy, KodSwiadcz, KodUmowy, KodPierwUmowy,
    // KodAneksu, NrAneksu, RodzajUmowy, Rok, OWJUV, RodzajSwiadcz, DataPodpisania,
    // DataOd, DataDo, IdUmowaAneks, ordered by Rok then NrAneksu. A disconnected copy
    // that replaces rsUmowy; on failure rsUmowy stays as it was.
    static bool Load(Recordset &rsUmowy, QString &strMsg);
};
