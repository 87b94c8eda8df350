// Writing a report document: the positions of the month's orders, the header, the
// month's generation parameter and, for incremental documents, the corrections.
#include "platform/core/clock.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <functional>
#include <utility>

using namespace rozliczeniesql;

namespace {

// Every guarded call in this file passes this as its owner, so failures from both creation paths
// are reported under one class name.
const QString kOwner = QStringLiteral("RozliczeniePersist");


// Every own position of the month's active orders. Without a contract the benefit code
// of a position that has none comes from the catalogue; the catalogue is joined with
// LEFT JOIN so a position whose item it does not know is still copied.
const QString kCopyPositions = QStringLiteral(
    "INSERT INTO T_RAPORTY_POZYCJE (RaportId, Pesel, Imie, Nazwisko, Uprawnienie, ZlecRodzaj, ZlecNumer, "
    "ZlecKod, ZlecData, ZlecIlosc, ZlecLimit, ZlecBrutto, ZlecRefundacja, ZlecDoplata, DataZlecenia, "
    "KodOddzialu, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, DataOd, KodSchorzenia, "
    "IdWniosek, IdWniosekPozycja, KodSwiadczenia, LpWniosku, IdPozKoryg, IdInstalacji, IdProdHandl, Aktywny) "
    "SELECT ?, W.Pesel, W.Imie, W.Nazwisko, W.Uprawnienie, W.ZlecRodzaj, W.ZlecNumer, WP.Kod, W.Data, "
    "WP.Ilosc, WP.[Limit], WP.Brutto, WP.Refundacja, WP.Doplata, W.DataZlecenia, W.KodOddzialu, "
    "WP.OkresVivediziradeOd, WP.OkresVivediziradeDlugosc, WP.Umiejscowienie, W.DataOd, W.KodSchorzenia, "
    "W.Id, WP.Id, %1, W.LpWniosku, 0, W.IdInstalacji, WP.IdProdHandl, '1' "
    "FROM T_WNIOSKI W INNER JOIN T_WNIOSKI_POZYCJE WP ON W.Id = WP.IdWniosku %2"
    "WHERE W.Aktywny = '1' AND (W.Data BETWEEN ? AND ?)%3%4 ORDER BY W.Id, WP.Id");

// Fills %1 of kCopyPositions when there is no contract. A benefit code that is NULL or only spaces
// is replaced by the catalogue's. When the LEFT JOIN finds no catalogue item, P.KodSwiadczenia is
// NULL, and the copied position is still written with a NULL code.
const QString kBenefitFromCatalogue = QStringLiteral(
    "CASE WHEN WP.KodSwiadczenia IS NULL OR trim(WP.KodSwiadczenia) = '' THEN P.KodSwiadczenia "
    "ELSE WP.KodSwiadczenia END");

// Hands an id through unchanged, so every id bound below goes through one place.
std::int64_t asId(std::int64_t id)
{
    return id;
}

// A function-local static shared by every RozliczeniePersist in the process. It starts empty, so
// outside tests nothing runs after the reread.
std::function<void()> &poOdczycieNumeru()
{
    static std::function<void()> hook;
    return hook;
}

// The month's next document read again inside the write's transaction. The tests' hook
// runs right after the read, wherever the read stands, so that another connection's write
// there finds the transaction in its way, and would land unseen were the read outside it.
NastepnyDokument odczytajPonownie(db::Connection &conn, const QDate &DataOd, const QString &typRozliczenia)
{
    // This runs on the caller's connection inside its open transaction. The number compared
    // afterwards therefore reflects every commit that came before the transaction started.
    NastepnyDokument teraz = nastepnyDokument(conn, DataOd.year(), DataOd.month(), typRozliczenia);
    // A copy runs: the hook may put another in its place.
    if (const std::function<void()> hook = poOdczycieNumeru())
        hook();
    return teraz;
}

}  // namespace

// std::exchange installs the new hook and returns the previous one, so a test can put the old hook
// back when it finishes.
std::function<void()> RozliczeniePersist::setPoOdczycieNumeru(std::function<void()> hook)
{
    return std::exchange(poOdczycieNumeru(), std::move(hook));
}

// The month is zero-padded to two digits: month 3 of year Y gives "Y/03". A type of " A " is
// trimmed and appended as "Y/03/A". A blank type adds nothing.
QString RozliczeniePersist::IdDokRozl(const QDate &DataOd, const QString &storedType)
{
    QString id = QStringLiteral("%1/%2").arg(DataOd.year()).arg(DataOd.month(), 2, 10, QLatin1Char('0'));
    if (!storedType.trimmed().isEmpty())
        id += QLatin1Char('/') + storedType.trimmed();
    return id;
}

// Any DataOd after the cutoff fixed here counts as incremental, whatever the second argument is.
// An earlier month counts only when the newer format's start is valid and no later than midnight
// of DataOd. An invalid QDateTime therefore leaves earlier months non-incremental.
bool RozliczeniePersist::IsPrzyrost(const QDate &DataOd, const QDateTime &DataOdKomunikatQRTEK)
{
    return DataOd > QDate(2007, 12, 31)
           || (DataOdKomunikatQRTEK.isValid() && DataOdKomunikatQRTEK <= QDateTime(DataOd, QTime(0, 0)));
}

// All work happens on the copy `written`, and idRozliczenia is assigned only after a commit. A
// refusal or a failure leaves the caller's id as it was.
bool RozliczeniePersist::UtworzRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                                           const QString &paramGen, std::int64_t &idRozliczenia,
                                           const QString &NrDokumentu, const QString &rodzajWysylki,
                                           const NaglowekRozliczenia &naglowek, std::uint8_t statusRozlicz,
                                           std::int64_t IDUmowy, QString &msg)
{
    QString refusal;
    std::int64_t written = idRozliczenia;
    const bool ok = PersistSupport::guarded(
        kOwner, "UtworzRozliczenie", QStringLiteral("Wystąpił błąd podczas tworzenia rozliczenia!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            const bool przyrost = IsPrzyrost(DataOd, naglowek.DataOdKomunikatQRTEK);
            const QString typ = storedType(typRozliczenia);
            const Value rok(rokText(DataOd));
            const Value miesiac(miesiacText(DataOd));
            // The number is parsed before the transaction opens. A non-numeric NrDokumentu throws
            // here, the guard turns that into msg, and nothing has been written.
            bool numberOk = false;
            const int nrDok = NrDokumentu.trimmed().toInt(&numberOk);
            if (!numberOk)
                throw db::Error(QStringLiteral("Niepoprawny numer dokumentu: %1").arg(NrDokumentu));

            // Every statement below commits together at tx.commit(). An early return, such as the
            // refusal, or a throw leaves the transaction uncommitted.
            db::Transaction tx(conn);
            // A new document or one in preparation is sent as number 1. Refilling an approved
            // document (statusRozlicz 1) takes the stored send number plus one, for example 2
            // becomes 3.
            int numerWysylki = 1;
            if (written != 0) {
                auto st = conn.prepare(QStringLiteral("Select Status, NumerWysylki From T_RAPORTY Where Id = ?"));
                st.bind(1, asId(written));
                // There are two cases here: no row means the report was deleted, and a different
                // status means it was approved or reverted since the caller looked. Both are
                // refused before anything is deleted.
                if (!st.step() || asInt(st.value(0)) != statusRozlicz) {
                    refusal = ZmienioneWMiedzyczasie();
                    return;
                }
                if (statusRozlicz == 1)
                    numerWysylki = int(asInt(st.value(1))) + 1;
            }

            // What a document filled again held before.
            if (written != 0 && statusRozlicz == 1 && przyrost) {
                // An approved incremental document keeps its positions except those of
                // its orders changed since; their new state is copied below.
                conn.execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where RaportId = ? And Id In "
                                            "(Select IdPozModyf From T_RAPORT_POZYCJA_MODYFIKACJA Where IdRaport = ?)"),
                             {asId(written), asId(written)});
                // The stored modification records are removed once their positions are gone. The
                // corrections registered for the period are then taken again further down.
                conn.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_MODYFIKACJA Where IdRaport = ?"),
                             {asId(written)});
            } else if (written != 0) {
                // Any other refill drops all of the document's positions; the copy below writes
                // them afresh.
                conn.execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where RaportId = ?"), {asId(written)});
            }
            // The generation parameter is stored per year and month only, not per type. Every
            // generation in a month therefore replaces the month's single row, which is inserted
            // again further down.
            conn.execute(QStringLiteral("Delete From T_UST_PARAM_GEN_SPR Where OkresRok = ? And OkresNr = ?"),
                         {DataOd.year(), DataOd.month()});

            // The order of these values matches both the Insert column list and the Update Set
            // list. Insert appends Status 0 and Update appends the id. The contract number is cut
            // to 24 characters and then trimmed. The other texts go through PersistSupport::text
            // with limits of 50, 38 and 1.
            const std::vector<Value> header{
                Value(QString::number(naglowek.OddzialJuv)),
                PersistSupport::text(naglowek.KodDuzedavivaa, 50, "KodDuzedavivaa", false),
                PersistSupport::text(naglowek.IdInstalacji, 38, "IdInstalacji", false),
                Value(naglowek.NumerUmowy.left(24).trimmed()),
                rok, Value(QStringLiteral("M")), miesiac,
                numerWysylki, nrDok,
                PersistSupport::text(rodzajWysylki, 1, "RodzajWysylki", false),
                Value(PersistSupport::toSecond(dzclock::now())),
                Value(typ), Value(IdDokRozl(DataOd, typ)), przyrost ? 1 : 0};
            // Only a new document reaches the Insert. It starts with Status 0 and zero amounts,
            // which are filled in at the end.
            if (written == 0) {
                std::vector<Value> binds = header;
                binds.push_back(0);
                conn.execute(QStringLiteral(
                                 "Insert Into T_RAPORTY (OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, "
                                 "OkresTyp, OkresNumer, NumerWysylki, NumerDokumentu, RodzajWysylki, DataGeneracji, "
                                 "RozliczTyp, IdDokRozl, IsRozliczPrzyrost, Status, KwotaBrutto, RefundacjaJuv) "
                                 "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                             binds);
                // The new row's id becomes the RaportId of every position copied below and the id
                // returned to the caller.
                written = conn.lastInsertRowId();
            } else {
                std::vector<Value> binds = header;
                binds.push_back(asId(written));
                conn.execute(QStringLiteral(
                                 "Update T_RAPORTY Set OddzialJuv = ?, KodDuzedavivaa = ?, IdInstalacji = ?, "
                                 "Umowa = ?, OkresRok = ?, OkresTyp = ?, OkresNumer = ?, NumerWysylki = ?, "
                                 "NumerDokumentu = ?, RodzajWysylki = ?, DataGeneracji = ?, RozliczTyp = ?, "
                                 "IdDokRozl = ?, IsRozliczPrzyrost = ? Where Id = ?"),
                             binds);
            }

            // The positions of the month's orders.
            const Part typCond = typeCondition(typRozliczenia);
            // With a contract the position's own benefit code is copied as it is. Without one, the
            // catalogue join and the fallback expression are spliced in.
            const bool withContract = IDUmowy != 0;
            // The placeholders are: %1 the benefit expression, %2 the optional join, %3 for
            // incremental documents only orders not yet carried by any report (IdRaport = 0), and
            // %4 the type condition. The order of the ? marks is report id, period start, period
            // end, then the type binds.
            const QString sql = kCopyPositions.arg(
                withContract ? QStringLiteral("WP.KodSwiadczenia") : kBenefitFromCatalogue,
                withContract ? QString() : QStringLiteral("LEFT JOIN T_PRZEDMIOTY P ON WP.Kod = P.Kod "),
                przyrost ? QStringLiteral(" AND W.IdRaport = 0") : QString(), typCond.sql);
            // dayStart and dayEnd widen the period to cover DataOd's and DataDo's whole days for
            // the BETWEEN on W.Data.
            std::vector<Value> binds{asId(written), Value(dayStart(DataOd)), Value(dayEnd(DataDo))};
            binds.insert(binds.end(), typCond.binds.begin(), typCond.binds.end());
            conn.execute(sql, binds);

            conn.execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) Values (?, ?, ?)"),
                         {DataOd.year(), DataOd.month(), Functions::StrOrNull(Value(paramGen))});

            Totals totals;
            // UtworzNoweRozliczenie passes status 0, so corrections are carried only when an
            // approved incremental document is refilled.
            if (statusRozlicz == 1 && przyrost) {
                // An approved incremental document takes the corrections registered for
                // its own type and carries every order it names.
                const std::vector<Value> period{rok, Value(QStringLiteral("M")), miesiac, Value(typ)};
                // The report id comes first to match the Select's leading ?, followed by the four
                // period values.
                std::vector<Value> move{asId(written)};
                move.insert(move.end(), period.begin(), period.end());
                conn.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdPozKoryg, IdInstalacji, IdWniosek) "
                                            "Select Distinct ?, IdPozModyf, IdInstalacji, IdWniosek "
                                            "From T_RAPORT_POZYCJA_MODYFIKACJA "
                                            "Where OkresRok = ? And OkresTyp = ? And OkresNumer = ? And RozliczTyp = ?"),
                             move);
                // The moved corrections are deleted, so a later document of the same period and
                // type does not take them a second time.
                conn.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_MODYFIKACJA "
                                            "Where OkresRok = ? And OkresTyp = ? And OkresNumer = ? And RozliczTyp = ?"),
                             period);
                // Marking the orders with this report makes the IdRaport = 0 filter leave them out
                // of later incremental copies.
                conn.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id In "
                                            "(Select IdWniosek From T_RAPORTY_POZYCJE Where RaportId = ?)"),
                             {asId(written), asId(written)});
                totals = reportTotals(conn, written);
            } else {
                // A document in preparation shows what it will be once approved: its
                // positions less the month's registered corrections, each position once.
                totals = reportTotals(conn, written);
                // The IN subquery counts each corrected position once, even if it is registered
                // several times. For example, positions totalling 100.00 gross with one corrected
                // position of 10.00 give a header of 90.00. This subtraction filters only on month
                // and period type M.
                totals -= sumRounded(conn,
                                     QStringLiteral("Select ZlecBrutto, ZlecRefundacja From T_RAPORTY_POZYCJE "
                                                    "Where Id In (Select IdPozModyf From T_RAPORT_POZYCJA_MODYFIKACJA "
                                                    "Where OkresRok = ? And OkresTyp = 'M' And OkresNumer = ?)"),
                                     {rok, miesiac});
            }
            // The totals are written last, after every position insert and delete, so they reflect
            // the final set of positions.
            conn.execute(QStringLiteral("Update T_RAPORTY Set KwotaBrutto = ?, RefundacjaJuv = ? Where Id = ?"),
                         {Value(totals.brutto), Value(totals.refundacja), asId(written)});
            tx.commit();
        });
    if (!ok)
        return false;
    // A refusal is not a guarded failure, so it replaces msg here and the call answers false.
    if (!refusal.isEmpty()) {
        msg = refusal;
        return false;
    }
    idRozliczenia = written;
    return true;
}

bool RozliczeniePersist::UtworzNoweRozliczenie(const QDate &DataOd, const QDate &DataDo, const QString &typRozliczenia,
                                               const QString &paramGen, std::int64_t &idRozliczenia,
                                               const QString &NrDokumentu, const QString &rodzajWysylki,
                                               const NaglowekRozliczenia &naglowek, std::int64_t IDUmowy, QString &msg)
{
    // `failure` receives the inner call's message, keeping msg free for this call's own guard.
    QString refusal, failure;
    std::int64_t written = 0;
    const bool ok = PersistSupport::guarded(
        kOwner, "UtworzRozliczenie", QStringLiteral("Wystąpił błąd podczas tworzenia rozliczenia!"), msg, [&] {
            auto &conn = PersistSupport::connection();
            // BEGIN IMMEDIATE: from the check to the commit no other connection writes.
            db::Transaction tx(conn);
            // The caller's numbering is checked against a fresh read made inside this transaction.
            const NastepnyDokument teraz = odczytajPonownie(conn, DataOd, typRozliczenia);
            // The write is refused if any document is in preparation, or if the next number or
            // kind differs from what the caller got. For example, the caller was given "3" and
            // another connection wrote document 3 in between, so the next is now "4".
            if (teraz.niezatwierdzony != 0 || teraz.numer != NrDokumentu.trimmed()
                || teraz.rodzaj != rodzajWysylki.trimmed()) {
                refusal = ZmienioneWMiedzyczasie();
                return;
            }
            // Passing status 0 and written 0 makes the inner call take its Insert path and skip
            // the corrections.
            if (!UtworzRozliczenie(DataOd, DataDo, typRozliczenia, paramGen, written, NrDokumentu, rodzajWysylki,
                                   naglowek, 0, IDUmowy, failure))
                return;  // its own work is undone already; the guard here undoes the rest
            tx.commit();
        });
    if (!ok)
        return false;
    // A refusal takes precedence over the inner call's failure text.
    if (!refusal.isEmpty() || !failure.isEmpty()) {
        msg = refusal.isEmpty() ? failure : refusal;
        return false;
    }
    idRozliczenia = written;
    return true;
}
