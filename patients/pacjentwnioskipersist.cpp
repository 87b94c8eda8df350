/*
 * Answers which orders carry a given PESEL: the ids of every T_WNIOSKI row holding that PESEL. A
 * failure is turned by the shared guard into a message.
 */
#include "patients/pacjentwnioskipersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

bool PacjentWnioskiPersist::LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg)
{
    // Cleared first, so a successful call leaves no earlier message behind.
    strMsg.clear();
    return PersistSupport::guarded(QStringLiteral("PacjentWnioskiPersist"), "LoadByPesel",
                               QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków dla pacjenta!"), strMsg, [&] {
        rsWnioski = PersistSupport::connection().query(QStringLiteral("Select Id From T_WNIOSKI Where Pesel = ?"),
                                                   {Functions::StrOrNull(Value(Pesel))});
    });
}
