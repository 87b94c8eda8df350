// The checks before approval and the approval itself.
#include "platform/core/clock.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

using namespace rozliczeniesql;

namespace {

const QString kOwner = QStringLiteral("RozliczeniePersist");

// Runs a count query on the shared connection and reports whether it counted at least one row.
bool countAboveZero(const QString &sql, const std::vector<Value> &binds)
{
    return asInt(PersistSupport::connection().scalar(sql, binds)) > 0;
}

}  // namespace

// True only when the query ran and some order dated from the start of DataOd to the end of DataDo
// was modified at or after the generation time cut to the second; a failed query also gives false,
// with msg set.
bool RozliczeniePersist::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(const QDateTime &dataGeneracji,
                                                                      const QDate &DataOd, const QDate &DataDo,
                                                                      const QString &rozliczTyp, QString &msg)
{
    bool found = false;
    msg.clear();
    const bool ok = PersistSupport::guarded(
        kOwner, "SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski",
        QStringLiteral("Wystąpił błąd podczas analizy daty modyfikacji wniqosków!"), msg, [&] {
            // A change in the very second of the generation may have come after it.
            const Part typ = typeCondition(rozliczTyp);
            // Placeholders in order: generation second, range start, range end, then the type
            // condition's own binds, which go last because its SQL is appended last.
            std::vector<Value> binds{Value(PersistSupport::toSecond(dataGeneracji)), Value(dayStart(DataOd)),
                                     Value(dayEnd(DataDo))};
            binds.insert(binds.end(), typ.binds.begin(), typ.binds.end());
            found = countAboveZero(QStringLiteral("Select Count(W.Id) From T_WNIOSKI W Where W.DataModyfikacji >= ? "
                                                  "And (W.Data Between ? And ?)")
                                       + typ.sql,
                                   binds);
        });
    return ok && found;
}

// True when an active order dated in the range has a position whose product id is 0 or null. The
// count runs over joined rows, so an order with three such positions counts three; only above zero
// matters.
bool RozliczeniePersist::SaWnioskiZPozycjamiBezNumeruProduktu(const QDate &DataOd, const QDate &DataDo,
                                                             const QString &rozliczTyp, QString &msg)
{
    bool found = false;
    msg.clear();
    const bool ok = PersistSupport::guarded(
        kOwner, "SaWnioskiZPozycjamiBezNumeruProduktu", QStringLiteral("Wystąpił błąd podczas analizy pozycji wniosków!"),
        msg, [&] {
            const Part typ = typeCondition(rozliczTyp);
            std::vector<Value> binds{Value(dayStart(DataOd)), Value(dayEnd(DataDo))};
            binds.insert(binds.end(), typ.binds.begin(), typ.binds.end());
            found = countAboveZero(
                QStringLiteral("Select Count(W.Id) From T_WNIOSKI W Inner Join T_WNIOSKI_POZYCJE WP On W.Id = WP.IdWniosku "
                               "Where W.Aktywny = '1' And (W.Data Between ? And ?) "
                               "And (WP.IdProdHandl = 0 Or WP.IdProdHandl Is Null)")
                    + typ.sql,
                binds);
        });
    return ok && found;
}

// Looks for two active positions of the report that share LpWniosku but belong to different
// orders; positions of one order that repeat a number are not a duplicate. Both placeholders take
// the same report id.
bool RozliczeniePersist::SprawdzCzySaZdublowaneLpNaWnioskach(std::int64_t idRozliczenia, QString &msg)
{
    bool found = false;
    msg.clear();
    const bool ok = PersistSupport::guarded(
        kOwner, "SprawdzCzySaZdublowaneLpNaWnioskach",
        QStringLiteral("Wystąpił błąd podczas sprawdzania, czy są zdublowane numery porządkowe na wnioskach na "
                       "wybranym rozliczeniu!"),
        msg, [&] {
            const std::int64_t id = idRozliczenia;
            auto st = PersistSupport::connection().prepare(QStringLiteral(
                "Select RP1.Id From T_RAPORTY_POZYCJE RP1 Where RP1.Aktywny = '1' And RP1.RaportId = ? "
                "And Exists (Select 1 From T_RAPORTY_POZYCJE RP2 Where RP2.RaportId = ? And RP2.Aktywny = '1' "
                "And RP2.LpWniosku = RP1.LpWniosku And RP2.IdWniosek <> RP1.IdWniosek) Limit 1"));
            st.bind(1, id).bind(2, id);
            found = st.step();
        });
    return ok && found;
}

// Three outcomes: false with guarded's message on an error, false with ZmienioneWMiedzyczasie when
// the report was no longer in preparation, and true once approved.
bool RozliczeniePersist::ZatwierdzRozliczenie(std::int64_t idRozliczenia, const QString &user, const QString &NrDokFin,
                                              QString &msg)
{
    msg.clear();
    bool stale = false;
    const bool ok = PersistSupport::guarded(
        kOwner, "ZatwierdzRozliczenie", QStringLiteral("Wystąpił błąd podczas zatwierdzania rozliczenia!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            const std::int64_t id = idRozliczenia;
            db::Transaction tx(conn);
            // Only a report still in preparation is approved; one deleted or approved
            // meanwhile is left alone.
            const int changed = conn.execute(
                QStringLiteral("Update T_RAPORTY Set NrDokFin = ?, Status = 1, UserZatwierdz = ?, DataZatwierdz = ? "
                               "Where Id = ? And Status = 0"),
                {PersistSupport::text(NrDokFin, 24, "NrDokFin", true), Functions::StrOrNull(Value(userForColumn(user))),
                 Value(PersistSupport::toSecond(dzclock::now())), id});
            // Returning from the lambda skips the commit, so nothing of this approval is
            // committed.
            if (changed != 1) {
                stale = true;
                return;
            }
            auto head = conn.prepare(
                QStringLiteral("Select OkresRok, OkresTyp, OkresNumer, IsRozliczPrzyrost From T_RAPORTY Where Id = ?"));
            head.bind(1, id);
            // The row is there because the update above changed it in this transaction, so the
            // result of step is not checked.
            head.step();
            // Column 3 is IsRozliczPrzyrost; columns 0 to 2 give year, type and period number,
            // read as text.
            if (asInt(head.value(3)) == 1) {
                // Every queued correction of the month, of whatever type, becomes a
                // correction row of this report, and the report carries its orders.
                const std::vector<Value> period{Functions::NzStr(head.value(0)), Functions::NzStr(head.value(1)),
                                                Functions::NzStr(head.value(2))};
                // The report id comes first and fills the Select's leading placeholder; the period
                // follows for the Where.
                std::vector<Value> move{id};
                move.insert(move.end(), period.begin(), period.end());
                // Distinct collapses queue entries that repeat the same correction, installation
                // and order.
                conn.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdPozKoryg, IdInstalacji, IdWniosek) "
                                            "Select Distinct ?, IdPozModyf, IdInstalacji, IdWniosek "
                                            "From T_RAPORT_POZYCJA_MODYFIKACJA "
                                            "Where OkresRok = ? And OkresTyp = ? And OkresNumer = ?"),
                             move);
                // The queue is emptied only after its rows are copied; in the other order the
                // Insert would find nothing.
                conn.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_MODYFIKACJA "
                                            "Where OkresRok = ? And OkresTyp = ? And OkresNumer = ?"),
                             period);
                // Covers the correction rows just added as well as the report's earlier positions.
                conn.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id In "
                                            "(Select IdWniosek From T_RAPORTY_POZYCJE Where RaportId = ?)"),
                             {id, id});
            }
            // The header agrees with the rows the statements print.
            const Totals totals = reportTotals(conn, idRozliczenia);
            // reportTotals runs after the correction rows are inserted, so the positions it reads
            // include them.
            conn.execute(QStringLiteral("Update T_RAPORTY Set KwotaBrutto = ?, RefundacjaJuv = ? Where Id = ?"),
                         {Value(totals.brutto), Value(totals.refundacja), id});
            tx.commit();
        });
    if (!ok)
        return false;
    // Checked only after ok, so the stale message never overwrites an error's message.
    if (stale) {
        msg = ZmienioneWMiedzyczasie();
        return false;
    }
    return true;
}
