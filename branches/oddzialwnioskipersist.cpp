#include "branches/oddzialwnioskipersist.h"
#include "branches/branchsql.h"
#include "shell/functions.h"

bool OddzialWnioskiPersist::LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski,
                                             QString &msg)
{
    msg.clear();
    return branchsql::guarded(QStringLiteral("OddzialWnioskiPersist"), "LoadByKodOddzial",
                              QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków!"), msg, [&] {
        rsWnioski = branchsql::connection().query(
            QStringLiteral("Select Id From T_WNIOSKI Where KodOddzialu = ? COLLATE CODE"),
            {Functions::StrOrNull(Value(kodOddzial))});
    });
}
