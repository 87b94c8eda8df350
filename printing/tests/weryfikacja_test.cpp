// The verification of a month's orders: which orders are checked, the error list with
// one fixture order per finding, the heading values and the report with its PDF.
#include "platform/core/datafolder.h"
#include "printing/tests/statementsdb.h"
#include "printing/weryfikacjapersist.h"
#include "printing/weryfikacjarpt.h"
#include "shell/functions.h"
#include "testsupport/pdftools.h"
#include <QTemporaryDir>
#include <cstring>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

using raporttest::Poz;

// Each test gets its own RaportDb; its settings give the heading values DOST1 and UM-USTAWIENIA
// that the tests expect before 2008.
class Weryfikacja : public ::testing::Test {
protected:
    raporttest::RaportDb db;

    // addOrder makes the order with its positions, and the number is written afterwards. It is
    // stored as null when numer is nullptr, so tests can make orders without a number.
    int order(const QDateTime &data, const char *numer, const std::vector<Poz> &poz, bool aktywny = true,
              const char *rodzaj = "K")
    {
        const int id = db.addOrder(data, QStringLiteral("S"), QString::fromLatin1(rodzaj), poz, aktywny);
        db.conn().execute(QStringLiteral("Update T_WNIOSKI Set ZlecNumer = ? Where Id = ?"),
                          {numer ? Value(QString::fromUtf8(numer)) : Value::null(), id});
        return id;
    }

    // Collects every output of WeryfikacjaPersist::Load, with ok as its return value; rs stays
    // empty when no list is produced.
    struct Wynik {
        bool ok = false;
        std::optional<Recordset> rs;
        QString kod, umowa, okres, msg;
    };
    Wynik load(const QDate &od, const QDate &doDnia)
    {
        Wynik w;
        w.ok = WeryfikacjaPersist().Load(od, doDnia, w.rs, w.kod, w.umowa, w.okres, w.msg);
        return w;
    }
};

QDateTime at(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// A single position with a gross value, which passes every check.
const std::vector<Poz> kDobre{{"A1", "100.00", "0"}};

TEST_F(Weryfikacja, EachFindingListedOnceAndTheMonthBoundsHold)
{
    // Orders of March 2007: one per finding, the edges of the month, and orders that are
    // never checked.
    order(at(2007, 3, 1, 0, 0, 0), "10", {{"A1", "0", "0"}});                 // zero gross value
    // Lacks a number but has a valid position, so it yields only the missing-number finding.
    order(at(2007, 3, 15), nullptr, kDobre);                                   // no document number
    order(at(2007, 3, 31, 23, 59, 59), "9", {{"A1", "0", "0"}});              // last moment of the month
    // The number DUP in February and again in March: only the March order is in range, and it is
    // flagged as already realised because of the February one.
    order(at(2007, 2, 5), "DUP", kDobre, true, "Z");                           // earlier order of the number
    order(at(2007, 3, 20), "DUP", kDobre, true, "Z");                          // the number again
    // The two orders just outside March also have zero gross values and must not appear, which
    // pins both ends of the range.
    order(at(2007, 4, 1, 0, 0, 0), "NEXT", {{"A1", "0", "0"}});               // next month
    order(at(2007, 2, 28, 23, 59, 59), "PREV", {{"A1", "0", "0"}});           // previous month
    // The inactive order and the one without positions are not checked at all, though both would
    // otherwise have findings.
    order(at(2007, 3, 10), "DEL", {{"A1", "0", "0"}}, false);                  // deleted
    order(at(2007, 3, 11), nullptr, {});                                       // no positions
    order(at(2007, 3, 12), "OK", kDobre);                                      // passes

    const Wynik w = load(QDate(2007, 3, 1), QDate(2007, 3, 31));
    ASSERT_TRUE(w.ok) << w.msg.toStdString();
    ASSERT_TRUE(w.rs);
    QStringList numery, opisy;
    Recordset rs = *w.rs;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        numery << Functions::NzStr(rs.value(QStringLiteral("NrWniosku")));
        opisy << rs.value(QStringLiteral("Opis")).text();
    }
    // By the document number as text: empty first, 10 before 9.
    EXPECT_EQ(numery, QStringList({"", "10", "9", "DUP"})) << opisy.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(opisy.size(), 4);
    EXPECT_TRUE(opisy[0].contains(QStringLiteral("Brak numeru dokumentu dla wniosku.")));
    EXPECT_TRUE(opisy[1].contains(QStringLiteral("dla których nie podano kwoty brutto lub ilości.")));
    EXPECT_TRUE(opisy[2].contains(QStringLiteral("dla których nie podano kwoty brutto lub ilości.")));
    EXPECT_EQ(opisy[3], QStringLiteral("Wniosek o podanym numerze dokumentu był już zrealizowany."));
    // The third row is order 9, made at the last second of March, so that moment counts as inside
    // the month.
    rs.moveFirst();
    rs.moveNext();
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("DataRealizacji")).dateTime(), at(2007, 3, 31, 23, 59, 59));
    // Before 2008 the heading comes from the settings.
    EXPECT_EQ(w.kod, QStringLiteral("DOST1"));
    EXPECT_EQ(w.umowa, QStringLiteral("UM-USTAWIENIA"));
    EXPECT_EQ(w.okres, QStringLiteral("Rozliczenie za miesiąc Marzec 2007 r."));
}

TEST_F(Weryfikacja, LongFindingIsKeptWhole)
{
    // Each item without a gross value but with a refund adds to two findings.
    static std::vector<std::string> codes;
    std::vector<Poz> many;
    for (int i = 0; i < 40; ++i)
        codes.push_back(QStringLiteral("SRODEK-NR-%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    for (const std::string &code : codes)
        many.push_back({code.c_str(), "0", "80.00"});
    // Forty positions with zero gross and a refund of 80.00 make a description of over 2000
    // characters. It must still hold the last item and the closing sentence.
    order(at(2007, 3, 15), nullptr, many);
    const Wynik w = load(QDate(2007, 3, 1), QDate(2007, 3, 31));
    ASSERT_TRUE(w.ok) << w.msg.toStdString();
    Recordset rs = *w.rs;
    rs.moveFirst();
    const QString opis = rs.value(QStringLiteral("Opis")).text();
    EXPECT_GT(opis.size(), 2000);
    EXPECT_TRUE(opis.contains(QStringLiteral("SRODEK-NR-39; kwota refundacji: 80,00")));
    EXPECT_TRUE(opis.endsWith(QStringLiteral("dla których nie podano kwoty brutto lub ilości."))) << opis.right(80).toStdString();
}

TEST_F(Weryfikacja, MessagesWithoutAList)
{
    // Nothing to check.
    order(at(2007, 5, 11), "X", {});
    // An order without positions leaves nothing to check, so Load fails with the no-data message.
    Wynik w = load(QDate(2007, 5, 1), QDate(2007, 5, 31));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.msg, QStringLiteral("Brak danych na raport!"));
    // Every order passes.
    order(at(2007, 5, 12), "OK", kDobre);
    // With one passing order Load still returns false, but with the all-correct message and no
    // recordset.
    w = load(QDate(2007, 5, 1), QDate(2007, 5, 31));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.msg, QStringLiteral("Wnioski poprawne."));
    EXPECT_FALSE(w.rs);
    // A month of 2008 or later needs the contract of its year.
    order(at(2009, 5, 12), "X", {{"A1", "0", "0"}});
    // A zero-gross order of May 2009 has a finding, but with no contract for 2009 Load stops with
    // KomunikatBrakUmowy.
    w = load(QDate(2009, 5, 1), QDate(2009, 5, 31));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.msg, WeryfikacjaPersist::KomunikatBrakUmowy());
    EXPECT_TRUE(w.msg.startsWith(QStringLiteral("Nie można wykonać funkcji Werfikacja wniosków. \r\nDo poprawnej")));
    EXPECT_TRUE(w.msg.endsWith(QStringLiteral("jest wczytana umowa. ")));
}

TEST_F(Weryfikacja, ContractWithoutProviderCodeTakesTheSettings)
{
    // A 2009 contract without a provider code: the contract number comes from it, the provider
    // code from the settings.
    statementstest::addUmowa(db.conn(), 7, 2009, "UM-2009", nullptr);
    order(at(2009, 5, 12), "X", {{"A1", "0", "0"}});
    Wynik w = load(QDate(2009, 5, 1), QDate(2009, 5, 31));
    ASSERT_TRUE(w.ok) << w.msg.toStdString();
    EXPECT_EQ(w.kod, QStringLiteral("DOST1"));
    EXPECT_EQ(w.umowa, QStringLiteral("UM-2009"));

    // Once the contract has its own code, that code wins.
    db.conn().execute(QStringLiteral("Update T_UMOWA Set KodSwiadcz = 'SW-2009'"));
    w = load(QDate(2009, 5, 1), QDate(2009, 5, 31));
    ASSERT_TRUE(w.ok) << w.msg.toStdString();
    EXPECT_EQ(w.kod, QStringLiteral("SW-2009"));
}

TEST_F(Weryfikacja, ReportShowsThePeriodAndTheFindings)
{
    DZ_REQUIRE_POPPLER();
    order(at(2007, 3, 15), nullptr, kDobre);
    order(at(2007, 3, 16), "Z/77", {{"A1", "0", "0"}});
    std::unique_ptr<report::Report> r;
    QString msg;
    ASSERT_TRUE(WeryfikacjaRpt().ShowReport(QDate(2007, 3, 1), QDate(2007, 3, 31), r, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    // The loaded heading values become the report's parameters.
    EXPECT_EQ(r->parameter(QStringLiteral("{?Okres}")), QStringLiteral("Rozliczenie za miesiąc Marzec 2007 r."));
    EXPECT_EQ(r->parameter(QStringLiteral("{?KodSwiadczeniodawcy}")), QStringLiteral("DOST1"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ww.pdf"));
    ASSERT_TRUE(r->exportPdf(pdf)) << r->errorMessage().toStdString();
    const std::optional<QString> text = testsupport::pdfText(pdf, false);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Weryfikacja wniosków - Lista błędów")));
    EXPECT_TRUE(text->contains(QStringLiteral("Rozliczenie za miesiąc Marzec 2007 r.")));
    EXPECT_TRUE(text->contains(QStringLiteral("Brak numeru dokumentu dla wniosku.")));
    EXPECT_TRUE(text->contains(QStringLiteral("Z/77")));
    EXPECT_TRUE(text->contains(QStringLiteral("2007-03-16")));
    EXPECT_TRUE(text->contains(QStringLiteral("UM-USTAWIENIA")));
}

// Refuses reading the item code of a position, which only the loading of an order does.
int denyPositionCodes(void *, int action, const char *table, const char *column, const char *, const char *)
{
    // SQLite calls the authorizer while preparing statements; SQLITE_DENY makes any statement that
    // reads T_WNIOSKI_POZYCJE.Kod fail to prepare.
    if (action == SQLITE_READ && table && column && std::strcmp(table, "T_WNIOSKI_POZYCJE") == 0
        && std::strcmp(column, "Kod") == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

TEST_F(Weryfikacja, AnOrderThatCannotBeLoadedStopsTheCheck)
{
    order(at(2007, 3, 15), nullptr, kDobre);
    QString loadMsg;
    {
        // The authorizer is set only around this load and removed before the checks, so the final
        // load reads normally.
        sqlite3_set_authorizer(db.conn().handle(), &denyPositionCodes, nullptr);
        const Wynik w = load(QDate(2007, 3, 1), QDate(2007, 3, 31));
        sqlite3_set_authorizer(db.conn().handle(), nullptr, nullptr);
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(w.rs);
        loadMsg = w.msg;
    }
    EXPECT_FALSE(loadMsg.isEmpty());
    EXPECT_NE(loadMsg, QStringLiteral("Brak danych na raport!"));
    EXPECT_NE(loadMsg, QStringLiteral("Wnioski poprawne."));
    // The failure surfaces as the loader's own message, not under the general verification error
    // prefix.
    EXPECT_FALSE(loadMsg.startsWith(QStringLiteral("Wystąpił błąd podczas weryfikacji wnioskow!"))) << loadMsg.toStdString();
    // The order itself is fine once it can be read.
    EXPECT_TRUE(load(QDate(2007, 3, 1), QDate(2007, 3, 31)).ok);
}

TEST_F(Weryfikacja, ReportFailsWithTheLoaderMessage)
{
    std::unique_ptr<report::Report> r;
    QString msg;
    // With no orders in March, ShowReport passes on the loader's no-data message and creates no
    // report.
    EXPECT_FALSE(WeryfikacjaRpt().ShowReport(QDate(2007, 3, 1), QDate(2007, 3, 31), r, msg));
    EXPECT_EQ(msg, QStringLiteral("Brak danych na raport!"));
    EXPECT_FALSE(r);
}

}  // namespace
