/*
 * Writes the shared test month into a TransferDb and compares message bytes with golden files.
 * fillMonth adds three catalogue items and then the orders. The orders of branch "01" are entered
 * in an order that differs from their date order, and one of them is deleted and one has no
 * positions; one more order belongs to branch "02" and one is dated April. fillMonth returns the
 * branch-01 ids sorted by date. golden reads the stored file, or, with DZ_UPDATE_GOLDEN set,
 * overwrites it with the actual bytes.
 */
#include "orders_transfer/tests/monthfixture.h"
#include <QFile>
#include <gtest/gtest.h>

namespace transfertest {

MonthFixture fillMonth(TransferDb &db)
{
    MonthFixture f;
    // The codes are ASCII and go through fromLatin1; the descriptions hold Polish letters and go
    // through fromUtf8.
    for (const auto &[kod, opis] : {std::pair{"P01", "AB-12-34-56-78"}, std::pair{"P02", "Kula; łokciowa"},
                                    std::pair{"N03", "Naprawa-protezy"}})
        db.conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis) Values (?, ?)"),
                          {QString::fromLatin1(kod), QString::fromUtf8(opis)});

    // Entered later but dated first: the message goes by date.
    Order late;
    late.data = QDate(2009, 3, 20);
    late.nazwisko = QStringLiteral("ŻÓŁĆ-GĘŚLĄ");
    late.imie = QStringLiteral("Ździsław");
    late.adrUlica = QStringLiteral("Długa 5; m. 3");
    late.adrKod = QStringLiteral("00-950");
    late.adrMiasto = QStringLiteral("Łódź");
    // lp is set to 0 rather than left empty, so addOrder stores Decimal(0), not null.
    late.lp = 0;
    late.insData = QDateTime(QDate(2009, 3, 20), QTime(14, 5, 9));
    const int idLate = db.addOrder(late);
    Position a;
    a.kod = QStringLiteral("P01");
    a.ilosc = 2;
    // The parts add up: refundacja 10 + doplata 2.5 = brutto 12.5.
    a.brutto = money("12.5");
    a.refundacja = money("10");
    a.doplata = money("2.5");
    a.limit = money("100");
    a.karencja = QDate(2010, 3, 19);
    a.okresOd = QStringLiteral("200903");
    a.dlugosc = 3;
    a.umiejscowienie = QStringLiteral("L");
    a.kodSwiadczenia = QStringLiteral("12345");
    a.idProdHandl = 777;
    db.addPosition(idLate, a);
    Position b;  // no amounts at all, a length without a start
    b.kod = QStringLiteral("P02");
    b.ilosc = 1;
    b.dlugosc = 3;
    b.umiejscowienie = QStringLiteral("O");
    // idProdHandl holds 0 rather than nullopt, so addPosition stores 0 instead of null.
    b.idProdHandl = 0;
    db.addPosition(idLate, b);

    Order first;
    first.data = QDate(2009, 3, 2);
    first.nazwisko = QStringLiteral("O'Brien & <Syn> \"Ω\"");
    // The control character \x01 is turned into a blank by the writer; the export test reads this
    // name back as "Jan Maria".
    first.imie = QStringLiteral("Jan\x01Maria");
    first.adrUlica = QStringLiteral("Polna 1");
    first.lp = 12;
    first.typ = QString();
    first.rodzaj = QStringLiteral("K");
    first.dataZlecenia.reset();
    const int idFirst = db.addOrder(first);
    Position c;  // a start with length 0, a negative amount
    c.kod = QStringLiteral("N03");
    c.ilosc = 1;
    c.brutto = money("-3.25");
    c.refundacja = money("0");
    c.doplata = money("0");
    c.limit = money("1234.5");
    c.okresOd = QStringLiteral("200903");
    c.dlugosc = 0;
    c.umiejscowienie = QStringLiteral("P");
    db.addPosition(idFirst, c);

    Order deleted;
    deleted.data = QDate(2009, 3, 15);
    // Aktywny is "0", yet this order is still one of the four that the message lists for branch
    // 01.
    deleted.aktywny = QStringLiteral("0");
    deleted.nazwisko = QStringLiteral("USUNIĘTY");
    deleted.nrDokumentu = QStringLiteral("DOK/3");
    const int idDeleted = db.addOrder(deleted);
    Position d;
    d.kod = QStringLiteral("P01");
    d.brutto = money("1");
    d.refundacja = money("1");
    d.doplata = money("0");
    d.limit = money("1");
    db.addPosition(idDeleted, d);

    Order empty;  // no positions, no optional texts
    empty.data = QDate(2009, 3, 15);
    empty.nazwisko = QStringLiteral("PUSTY");
    empty.nrDokumentu = QStringLiteral("DOK/4");
    empty.kodSchorzenia = QString();
    empty.kodUmowy = QString();
    const int idEmpty = db.addOrder(empty);

    Order other;
    other.kodOddzialu = QStringLiteral("02");
    other.nazwisko = QStringLiteral("INNA FILIA");
    other.data = QDate(2009, 3, 5);
    f.otherBranch = db.addOrder(other);
    Position e;
    e.kod = QStringLiteral("P02");
    e.brutto = money("5");
    e.refundacja = money("5");
    e.doplata = money("0");
    e.limit = money("5");
    db.addPosition(f.otherBranch, e);

    Order outside;  // April: outside the month
    outside.data = QDate(2009, 4, 1);
    outside.nazwisko = QStringLiteral("KWIECIEŃ");
    // The same position e is inserted again for the April order, which must not reach a March
    // export.
    db.addPosition(db.addOrder(outside), e);

    // Date order: 2 March, 15 March twice (the deleted order was entered before the empty one),
    // then 20 March.
    f.branch01 = {idFirst, idDeleted, idEmpty, idLate};
    return f;
}

QByteArray golden(const QString &name, const QByteArray &actual)
{
    const QString path = QStringLiteral(DZ_TRANSFER_GOLDEN) + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("DZ_UPDATE_GOLDEN")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        // In update mode the actual bytes come back, so the caller's comparison passes even when
        // the write failed.
        return actual;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << path.toStdString();
        // A missing golden file fails the test and gives empty bytes, so the comparison fails too.
        return {};
    }
    return in.readAll();
}

}  // namespace transfertest
