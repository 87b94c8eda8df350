#pragma once
// Reads the positions of one stored order from T_WNIOSKI_POZYCJE.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class WniosekPozycjePersist {
public:
    // Every position of the order (whatever its Aktywny), as a set with the stored
    // columns of wniosekPozycje::StoredFields(); Typ is "N" when the item code holds an
    // N in either case, else "S", and WyliczonaRefundacja the stored refund. On failure
    // rsPozycje is left as it was and strMsg says why.
    static bool Load(int IdWniosku, std::optional<Recordset> &rsPozycje, QString &strMsg);
};
