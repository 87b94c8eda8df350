/*
 * Reads every position row of one order from T_WNIOSKI_POZYCJE with one query bound to the order
 * id, run inside PersistSupport::guarded with the class name, method name and failure message. The
 * select list names and orders its columns exactly as wniosekPozycje::StoredFields, which
 * ordersSql::readAll is given to shape the set.
 */
#include "orders/wniosekpozycjepersist.h"
#include "orders/orderssql.h"
#include "orders/wniosekpozycje.h"
#include "shell/persistsupport.h"

bool WniosekPozycjePersist::Load(int IdWniosku, std::optional<Recordset> &rsPozycje, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        QStringLiteral("WniosekPozycjePersist"), "Load",
        QStringLiteral("Wystąpił błąd podczas wczytywania pozycji znajdujących sie na wniosku!"), strMsg, [&] {
            auto stmt = PersistSupport::connection().prepare(QStringLiteral(
                "Select WP.Waga, WP.Id, WP.IdWniosku, WP.Kod As KodSrodka, WP.Ilosc, WP.[Limit], WP.Brutto, "
                "WP.Refundacja, WP.Doplata, WP.Karencja, WP.Refundacja As WyliczonaRefundacja, "
                "CASE WHEN instr(upper(WP.Kod), 'N') > 0 THEN 'N' ELSE 'S' END As Typ, "
                "WP.OkresVivediziradeOd, WP.OkresVivediziradeDlugosc, WP.Umiejscowienie, WP.KodSwiadczenia, "
                "WP.IdProdHandl "
                "From T_WNIOSKI_POZYCJE WP Where IdWniosku = ? Order By WP.Id"));
            stmt.bind(1, IdWniosku);
            rsPozycje = ordersSql::readAll(stmt, wniosekPozycje::StoredFields());
        });
}
