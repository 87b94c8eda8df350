#pragma once
// The one question the branch register asks of the orders: which orders, active or
// deleted, carry a branch code. The list window asks it before deleting a branch.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class OddzialWnioskiPersist {
public:
    // The ids of every order of the branch code (an empty set when there are none). A
    // failure leaves rsWnioski unset and gives "Wystąpił błąd podczas wczytywania listy
    // wniosków!" with the reason.
    static bool LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski, QString &msg);
};
