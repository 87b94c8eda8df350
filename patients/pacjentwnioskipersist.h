#pragma once
// The one question the patient register asks of the orders: which orders, active or
// deleted, carry a PESEL. The register asks it before deleting a patient.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class PacjentWnioskiPersist {
public:
    // The ids of every order of the PESEL (an empty set when there are none). A failure
    // leaves rsWnioski unset and gives "Wystąpił błąd podczas wczytywania listy wniosków
    // dla pacjenta!" with the reason.
    static bool LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg);
};
