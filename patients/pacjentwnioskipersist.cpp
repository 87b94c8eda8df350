#include "patients/pacjentwnioskipersist.h"
#include "patients/patientsql.h"
#include "shell/functions.h"

bool PacjentWnioskiPersist::LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg)
{
    strMsg.clear();
    return patientsql::guarded(QStringLiteral("PacjentWnioskiPersist"), "LoadByPesel",
                               QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków dla pacjenta!"), strMsg, [&] {
        rsWnioski = patientsql::connection().query(QStringLiteral("Select Id From T_WNIOSKI Where Pesel = ?"),
                                                   {Functions::StrOrNull(Value(Pesel))});
    });
}
