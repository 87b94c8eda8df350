/*
 * Writes settlement report headers, their positions and contracts straight into T_RAPORTY,
 * T_RAPORTY_POZYCJE and T_UMOWA with plain inserts, returning the new row id where callers need
 * it. addDlugiOkres uses addRaport and addPozycja to build a long period of three documents in one
 * transaction. It draws the rows it corrects with a seeded generator, so every run writes the same
 * data.
 */
#include "printing/tests/statementsdb.h"
#include "platform/db/connection.h"
#include "platform/value/currency.h"
#include <random>
#include <vector>

namespace statementstest {

namespace {
// A null pointer becomes SQL null, anything else UTF-8 text; the nullptr cases of Raport and
// Pozycja rely on this.
Value text(const char *s)
{
    return s ? Value(QString::fromUtf8(s)) : Value::null();
}
}  // namespace

std::int64_t addRaport(db::Connection &c, const Raport &r)
{
    // The period type is always 'M' and the status 1; document number 1 is sent as 'S', any later
    // number as 'K'.
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, KodDuzedavivaa, Umowa) "
                             "Values (?, 'M', ?, ?, ?, ?, 1, ?, '{INST-1}', ?, ?)"),
              {QString::number(r.rok), QString::number(r.miesiac), text(r.typ), r.numer,
               r.numer == 1 ? QStringLiteral("S") : QStringLiteral("K"), r.przyrost, text(r.kodDost), text(r.umowa)});
    return c.lastInsertRowId();
}

std::int64_t addPozycja(db::Connection &c, std::int64_t raport, const Pozycja &p)
{
    // Amounts are parsed and dereferenced, so brutto and refundacja must be valid amounts.
    // ZlecDoplata is their difference and ZlecLimit repeats the gross, e.g. 10.00 and 8.00 store
    // 2.00 and 10.00. A null data stores a null date.
    c.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, ZlecNumer, ZlecKod, ZlecBrutto, ZlecRefundacja, "
                             "ZlecDoplata, ZlecLimit, Aktywny, KodOddzialu, IdPozKoryg, ZlecIlosc, ZlecData, LpWniosku, "
                             "Pesel, Imie, Nazwisko, IdInstalacji) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "'{INST-1}')"),
              {raport, text(p.numer), text(p.kod), Value(*Currency::parse(QString::fromLatin1(p.brutto))),
               Value(*Currency::parse(QString::fromLatin1(p.refundacja))),
               Value(*Currency::parse(QString::fromLatin1(p.brutto)) - *Currency::parse(QString::fromLatin1(p.refundacja))),
               Value(*Currency::parse(QString::fromLatin1(p.brutto))), text(p.aktywny), text(p.oddzial),
               Value(p.koryguje), p.ilosc, p.data ? Value(QDateTime::fromString(QString::fromLatin1(p.data), QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : Value::null(),
               Value(Decimal(p.lp)), text(p.pesel), text(p.imie), text(p.nazwisko)});
    return c.lastInsertRowId();
}

void addUmowa(db::Connection &c, int id, int rok, const char *kodUmowy, const char *kodSwiadcz)
{
    // The contract covers its whole year and is signed on 1 December of the year before.
    c.execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok, KodSwiadcz, DataPodpisania, DataOd, DataDo) "
                             "Values (?, ?, ?, ?, ?, ?, ?)"),
              {id, QString::fromUtf8(kodUmowy), rok, text(kodSwiadcz), Value(QDate(rok - 1, 12, 1)), Value(QDate(rok, 1, 1)),
               Value(QDate(rok, 12, 31))});
}

std::int64_t addDlugiOkres(db::Connection &c)
{
    static const char *const imiona[] = {"Ewa", "ŁUCJA", "adam", " Żaneta", "Ola "};
    static const char *const nazwiska[] = {"Nowak", "Ąbel", "Abel", "Żak", "zięba", "Śliwa"};
    static const char *const kwoty[] = {"10.125", "10.135", "7.50", "0.005", "1234.565"};
    db::Transaction tx(c);
    // A fixed seed makes the choice of cancelled rows the same on each run.
    std::mt19937 los(20090301);
    std::vector<std::int64_t> zywe;  // own rows a correction may cancel
    std::int64_t dokument = 0;
    int n = 0;
    // Pozycja holds only pointers, so the texts built for a row live in these outer buffers until
    // addPozycja has written it.
    QByteArray numer, data, pesel;
    auto wlasna = [&](const char *aktywny, const char *oddzial) {
        const int i = n++;
        numer = QByteArray("W/") + QByteArray::number(i % 300);
        pesel = QByteArray::number(44051401300LL + i % 40);
        // Every 97th row has no date; the others fall on 10 to 28 March.
        data = i % 97 == 0 ? QByteArray() : QByteArray("2009-03-") + QByteArray::number(10 + i % 19) + " 00:00:00";
        Pozycja p;
        p.numer = numer.constData();
        p.kod = i % 7 == 0 ? "B2" : "A1";
        p.brutto = kwoty[i % 5];
        p.refundacja = kwoty[(i + 2) % 5];
        p.aktywny = aktywny;
        p.oddzial = oddzial;
        p.ilosc = 1 + i % 3;
        p.data = data.isEmpty() ? nullptr : data.constData();
        p.lp = i % 50;
        p.pesel = pesel.constData();
        p.imie = imiona[i % 5];
        p.nazwisko = nazwiska[(i / 5) % 6];
        const std::int64_t id = addPozycja(c, dokument, p);
        // Only rows flagged "1" can be cancelled later.
        if (aktywny && QByteArrayView(aktywny) == "1")
            zywe.push_back(id);
    };
    auto korekta = [&](const char *oddzial) {
        // The drawn id is replaced by the last one and dropped, so no row is corrected twice.
        std::uniform_int_distribution<std::size_t> ktora(0, zywe.size() - 1);
        const std::size_t k = ktora(los);
        Pozycja p;
        p.numer = nullptr;
        p.kod = nullptr;
        p.aktywny = nullptr;
        p.oddzial = oddzial;
        p.koryguje = zywe[k];
        zywe[k] = zywe.back();
        zywe.pop_back();
        addPozycja(c, dokument, p);
    };
    for (int numerDok = 1; numerDok <= 3; ++numerDok) {
        Raport r;
        r.numer = numerDok;
        dokument = addRaport(c, r);
        const int wlasne = numerDok == 1 ? 3000 : 400;
        for (int i = 0; i < wlasne; ++i) {
            const char *oddzial = i % 3 == 0 ? "F2" : "F1";
            if (numerDok == 1)
                wlasna(i % 31 == 0 ? "0" : (i % 53 == 0 ? nullptr : "1"), oddzial);
            else
                wlasna(i % 29 == 0 ? "0" : "1", oddzial);
            // After i = 39, 79, and so on, a correction cancels a random live row of this or an
            // earlier document under branch F2 or F1. One new own row follows it.
            if (i % 40 == 39) {
                // A correction, of this document's rows too, and the new version of what it cancels.
                korekta(i % 80 == 39 ? "F2" : "F1");
                wlasna("1", oddzial);
            }
        }
    }
    // The returned id is that of the third document, the last one written.
    tx.commit();
    return dokument;
}

}  // namespace statementstest
