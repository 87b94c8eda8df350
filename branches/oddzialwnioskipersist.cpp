/*
 * Runs the order-id query for one branch code inside the shared guard, which logs a failure and
 * answers false.
 */
#include "branches/oddzialwnioskipersist.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

bool OddzialWnioskiPersist::LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski,
                                             QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(QStringLiteral("OddzialWnioskiPersist"), "LoadByKodOddzial",
                              QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków!"), msg, [&] {
        // rsWnioski is assigned only once the query has returned.
        rsWnioski = PersistSupport::connection().query(
            QStringLiteral("Select Id From T_WNIOSKI Where KodOddzialu = ? COLLATE CODE"),
            {Functions::StrOrNull(Value(kodOddzial))});
    });
}
