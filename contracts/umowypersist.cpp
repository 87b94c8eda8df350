/*
 * Reads every row of T_UMOWA into a disconnected recordset for the list window. The query runs
 * inside guarded, so a failure is logged under "UmowyPersist.Load" and returns false with the list
 * error text.
 */
#include "contracts/umowypersist.h"
#include "shell/persistsupport.h"

bool UmowyPersist::Load(Recordset &rsUmowy, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        QStringLiteral("UmowyPersist"), "Load", QStringLiteral("Wystąpił błąd podczas wczytywania listy umów!"), strMsg,
        [&] {
            Recordset list = PersistSupport::connection().query(
                QStringLiteral("Select IDUmowy, KodSwiadcz, KodUmowy, KodPierwUmowy, KodAneksu, NrAneksu, "
                               "RodzajUmowy, Rok, OWJUV, RodzajSwiadcz, DataPodpisania, "
                               "DataOd, DataDo, IdUmowaAneks "
                               "From T_UMOWA "
                               "Order By Rok ASC, NrAneksu ASC"));
            // The copy is placed on its first row before it replaces the caller's recordset.
            list.moveFirst();
            // The assignment happens only after the query has succeeded, so a failure leaves
            // rsUmowy as it was.
            rsUmowy = std::move(list);
        });
}
