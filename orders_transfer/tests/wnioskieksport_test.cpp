/*
 * Tests the month export and the logging of wnioskiEksport against a fixture database. The Export
 * fixture builds GlobalState, the database and a pinned clock, and writes branch-01 settings.
 * exportMonth runs Eksport2XML on a new exporter each time and collects the result, the sending
 * number, the file name, the bytes and the message. Progress records the three progress signals so
 * that tests can count them.
 */
#include "orders_transfer/tests/monthfixture.h"
#include "orders_transfer/tests/transferdb.h"
#include "orders_transfer/wnioskieksport.h"
#include "platform/core/clock.h"
#include "platform/xml/xmldocument.h"
#include "shell/global.h"
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

using namespace transfertest;

namespace {

// The progress a run raised: Init values, Change count, End count.
struct Progress {
    explicit Progress(wnioskiEksport &e)
    {
        // The lambdas have no context object and capture this, so a Progress must outlive any
        // signal its exporter still emits.
        QObject::connect(&e, &wnioskiEksport::InitProgresBar, [this](int n) { init.push_back(n); });
        QObject::connect(&e, &wnioskiEksport::ChangeProgresBar, [this] { ++changes; });
        QObject::connect(&e, &wnioskiEksport::EndProgressBar, [this] { ++ends; });
    }
    std::vector<int> init;
    int changes = 0;
    int ends = 0;
};

class Export : public ::testing::Test {
protected:
    Export()
    {
        // The settings code "P/1" appears as "P1" in the file name that the golden test expects.
        db.setSettings(QStringLiteral("P/1"), QStringLiteral("01"), QStringLiteral("{INST-A}"), QStringLiteral("JO-1"),
                       QStringLiteral("KO-1"));
    }

    struct Run {
        bool ok = false;
        std::int32_t nr = 0;
        QString fileName, msg;
        QByteArray bytes;
    };
    Run exportMonth(const QString &kod, const QDate &od = QDate(2009, 3, 1), const QDate &to = QDate(2009, 3, 31))
    {
        Run r;
        wnioskiEksport e;
        r.ok = e.Eksport2XML(od, to, kod, r.nr, r.fileName, r.bytes, r.msg);
        return r;
    }
    void logRow(int rok, int miesiac, int nr)
    {
        // Log rows are written directly with a fixed user and date; only the year, month and
        // number vary.
        db.conn().execute(QStringLiteral("Insert Into EKSPORT_REAL_LOG (Uzytkownik, DataAkt, OkresRok, OkresNr, "
                                         "NrPrzeslania) Values ('x', '2009-01-01 00:00:00', ?, ?, ?)"),
                          {rok, miesiac, nr});
    }

    // Declaration order builds state before db and destroys it after db, so the globals are
    // restored only once the database is gone.
    GlobalState state;
    TransferDb db;
    // The clock is pinned at 2009-04-02 09:30:15, the DataAkt that the LogExport test expects.
    dzclock::Pin clock{QDateTime(QDate(2009, 4, 2), QTime(9, 30, 15))};
};

TEST_F(Export, MessageOfTheMonthMatchesTheGoldenFileInBothWorkModes)
{
    fillMonth(db);
    // Both modes export the same month unlogged, so each run gets number 1.
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        state.setWorkMode(mode);
        const Run r = exportMonth(QStringLiteral("01"));
        ASSERT_TRUE(r.ok) << r.msg.toStdString();
        EXPECT_EQ(r.nr, 1);
        EXPECT_EQ(r.fileName, QStringLiteral("P1_01_2009_3_1.xml"));
        const QString name = QStringLiteral("pxd_tryb%1.xml").arg(mode);
        // With DZ_UPDATE_GOLDEN set, golden returns r.bytes and this comparison passes by
        // construction.
        EXPECT_EQ(r.bytes, golden(name, r.bytes)) << r.bytes.toStdString();
        // The bytes are Windows-1250 and read back as the same texts.
        EXPECT_TRUE(r.bytes.contains("\xAF\xD3\xA3\xC6"));  // "ŻÓŁĆ"
        QString error;
        const auto doc = xml::Document::parseMemory(r.bytes, &error);
        ASSERT_TRUE(doc) << error.toStdString();
        const auto orders = doc->root().firstChildElement(QStringLiteral("naglowek")).childElements();
        // Four orders: all of branch 01, the deleted and the empty one included; the branch-02 and
        // April orders are left out.
        ASSERT_EQ(orders.size(), 4u);
        EXPECT_EQ(orders[0].attribute(QStringLiteral("nazwisko")), QStringLiteral("O'Brien & <Syn> \"Ω\""));
        EXPECT_EQ(orders[0].attribute(QStringLiteral("imie")), QStringLiteral("Jan Maria"));
        // Index 3 holds the order dated 20 March, though it was entered first.
        EXPECT_EQ(orders[3].attribute(QStringLiteral("nazwisko")), QStringLiteral("ŻÓŁĆ-GĘŚLĄ"));
    }
}

// The month's positions are read in one go in the order the message lists its orders;
// dates stored in other forms, orders of one day out of their id order, orders without
// positions and positions entered out of order must still each land under their own order.
TEST_F(Export, EachOrderCarriesItsOwnPositionsWhateverTheFormOfItsDate)
{
    const struct {
        int day;
        std::optional<qint64> lp;
        const char *storedDate;  // written over the stored form, or null
        int positions;
    } orders[] = {
        {20, 3, nullptr, 2}, {5, 9, "2009-03-05", 1}, {5, 1, nullptr, 3}, {12, std::nullopt, "2009-03-12T08:30:00", 2},
        {5, 4, nullptr, 0},  {28, 2, "2009-03-01 10:00", 1}, {12, 7, nullptr, 2}, {1, 5, nullptr, 1},
    };
    std::map<QString, QStringList> expected;  // the message's order id -> its position codes
    std::vector<int> ids;
    for (const auto &o : orders) {
        Order order;
        order.data = QDate(2009, 3, o.day);
        order.lp = o.lp;
        ids.push_back(db.addOrder(order));
        // operator[] creates an empty list, so an order without positions is still expected in the
        // message.
        expected[QStringLiteral("01%1").arg(ids.back())];
        // The stored date is overwritten with text forms: date only, with a "T", and without
        // seconds.
        if (o.storedDate)
            db.conn().execute(QStringLiteral("Update T_WNIOSKI Set Data = ? Where Id = ?"),
                              {QString::fromLatin1(o.storedDate), ids.back()});
    }
    // Positions in turns across the orders, so that no order's positions are entered together.
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (round < orders[i].positions) {
                Position p;
                p.kod = QStringLiteral("K%1-%2").arg(i).arg(round);
                db.addPosition(ids[i], p);
                expected[QStringLiteral("01%1").arg(ids[i])] << p.kod;
            }

    const Run r = exportMonth(QStringLiteral("01"));
    ASSERT_TRUE(r.ok) << r.msg.toStdString();
    const auto doc = xml::Document::parseMemory(r.bytes);
    ASSERT_TRUE(doc);
    std::map<QString, QStringList> written;
    for (const xml::Node &w : doc->root().firstChildElement(QStringLiteral("naglowek")).childElements()) {
        QStringList &kody = written[w.attribute(QStringLiteral("id")).value_or(QString())];
        for (const xml::Node &s : w.childElements())
            kody << s.attribute(QStringLiteral("kod")).value_or(QString());
    }
    // The maps match only when every order appears under its id with its own codes, in entry
    // order.
    EXPECT_EQ(written, expected);
}

TEST_F(Export, NothingToSendIsRefusedWithoutProgressOrBytes)
{
    fillMonth(db);
    const struct {
        const char *kod;
        QDate od, to;
        const char *msg;
    } cases[] = {
        {"03", QDate(2009, 3, 1), QDate(2009, 3, 31), "W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!"},
        {"01", QDate(2009, 5, 1), QDate(2009, 5, 31), "W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!"},
        {"", QDate(2009, 3, 1), QDate(2009, 3, 31), "Proszę wybrać filię!"},
        {"  ", QDate(2009, 3, 1), QDate(2009, 3, 31), "Proszę wybrać filię!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kod);
        wnioskiEksport e;
        Progress p(e);
        std::int32_t nr = 0;
        QString fileName, msg;
        // "kept" shows that a refusal leaves the output bytes untouched.
        QByteArray bytes("kept");
        EXPECT_FALSE(e.Eksport2XML(c.od, c.to, QString::fromLatin1(c.kod), nr, fileName, bytes, msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(bytes, QByteArray("kept"));
        EXPECT_TRUE(p.init.empty());
        // A refusal never raises InitProgresBar, yet raises EndProgressBar exactly once.
        EXPECT_EQ(p.ends, 1);
    }
}

TEST_F(Export, ProgressCountsTheBranchOrdersAndEndsOnce)
{
    const MonthFixture f = fillMonth(db);
    wnioskiEksport e;
    Progress p(e);
    std::int32_t nr = 0;
    QString fileName, msg;
    QByteArray bytes;
    ASSERT_TRUE(e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName, bytes, msg));
    // One Init with 4 and one Change per branch-01 order, the order without positions included.
    EXPECT_EQ(p.init, std::vector<int>{int(f.branch01.size())});
    EXPECT_EQ(p.changes, int(f.branch01.size()));
    EXPECT_EQ(p.ends, 1);
}

// A storage fault in the middle ends the export with its message: no half message, and
// never an order without its positions (which would wipe them at the receiver).
TEST_F(Export, AFailingStepEndsTheExportWithItsMessage)
{
    const struct {
        const char *sabotage;
        const char *msg;
    } cases[] = {
        {"Drop Table T_WNIOSKI_POZYCJE", "Wystąpił błąd podczas wczytywania pozycji znajdujących sie na wniosku!"},
        {"Drop Table EKSPORT_REAL_LOG", "Wystąpił błąd podczas ustalania numeru przesłania!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sabotage);
        // A separate database takes the sabotage; db.use() at the end of each round makes the
        // fixture database current again.
        TransferDb broken;
        broken.use();
        broken.setSettings(QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("{INST-A}"));
        fillMonth(broken);
        // Dropping positions breaks reading positions; dropping the log breaks finding the sending
        // number.
        broken.conn().exec(QString::fromLatin1(c.sabotage));
        wnioskiEksport e;
        Progress p(e);
        std::int32_t nr = 0;
        QString fileName, msg;
        QByteArray bytes;
        EXPECT_FALSE(e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName, bytes, msg));
        EXPECT_TRUE(msg.startsWith(QString::fromUtf8(c.msg))) << msg.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(p.ends, 1);
        db.use();
    }
}

TEST_F(Export, SendingNumberFollowsTheLogOfItsMonth)
{
    fillMonth(db);
    const struct {
        std::vector<std::array<int, 3>> logged;  // year, month, number
        int expected;
    } cases[] = {
        {{}, 1},
        {{{2009, 3, 1}, {2009, 3, 2}}, 3},
        {{{2009, 2, 5}, {2008, 3, 7}}, 1},
        {{{2009, 3, 2}, {2009, 3, 2}}, 3},  // two sendings logged under one number
    };
    for (const auto &c : cases) {
        // The log is cleared so that each case sees only its own rows.
        db.conn().execute(QStringLiteral("Delete From EKSPORT_REAL_LOG"));
        for (const auto &row : c.logged)
            logRow(row[0], row[1], row[2]);
        const Run r = exportMonth(QStringLiteral("01"));
        ASSERT_TRUE(r.ok) << r.msg.toStdString();
        EXPECT_EQ(r.nr, c.expected);
        // The number appears both as the nr-przeslania attribute and at the end of the file name.
        EXPECT_TRUE(r.bytes.contains(QStringLiteral("nr-przeslania=\"%1\"").arg(c.expected).toLatin1()));
        EXPECT_TRUE(r.fileName.endsWith(QStringLiteral("_%1.xml").arg(c.expected)));
    }
}

TEST_F(Export, OnlyALoggedSendingAdvancesTheNumber)
{
    fillMonth(db);
    // Branch 01 exported twice without logging, then logged; then branch 02.
    EXPECT_EQ(exportMonth(QStringLiteral("01")).nr, 1);
    // Exporting alone writes no log row, so the second export still gets 1.
    EXPECT_EQ(exportMonth(QStringLiteral("01")).nr, 1);
    wnioskiEksport e;
    QString msg = QStringLiteral("untouched");
    ASSERT_TRUE(e.LogExport(QStringLiteral("anna"), 2009, 3, 1, msg));
    // A successful LogExport leaves msg as it was.
    EXPECT_EQ(msg, QStringLiteral("untouched"));
    // Branch 02 gets 2 after branch 01's logged sending: the number follows the month, not the
    // branch.
    EXPECT_EQ(exportMonth(QStringLiteral("02")).nr, 2);
}

TEST_F(Export, LogExportWritesTheRowWithAUsableLogin)
{
    const struct {
        QString given;
        QString stored;
    } cases[] = {
        {QStringLiteral("  anna  "), QStringLiteral("anna")},
        {QString(), QStringLiteral("operator")},  // the acting user
        {QStringLiteral("bardzo-dlugi-login-uzytkownika"), QStringLiteral("bardzo-dlugi-login-u")},
    };
    for (const auto &c : cases) {
        db.conn().execute(QStringLiteral("Delete From EKSPORT_REAL_LOG"));
        wnioskiEksport e;
        QString msg;
        ASSERT_TRUE(e.LogExport(c.given, 2009, 3, 4, msg)) << msg.toStdString();
        const Recordset rs = db.conn().query(
            QStringLiteral("Select Uzytkownik, DataAkt, OkresRok, OkresNr, NrPrzeslania From EKSPORT_REAL_LOG"));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.valueAt(0, 0), Value(c.stored));
        EXPECT_EQ(rs.valueAt(0, 1), Value(QDateTime(QDate(2009, 4, 2), QTime(9, 30, 15))));
        EXPECT_EQ(rs.valueAt(0, 2).toInt64(), 2009);
        EXPECT_EQ(rs.valueAt(0, 3).toInt64(), 3);
        EXPECT_EQ(rs.valueAt(0, 4).toInt64(), 4);
    }
    // Without the table, LogExport fails and reports its message.
    db.conn().exec(QStringLiteral("Drop Table EKSPORT_REAL_LOG"));
    wnioskiEksport e;
    QString msg;
    EXPECT_FALSE(e.LogExport(QStringLiteral("anna"), 2009, 3, 5, msg));
    EXPECT_EQ(msg, QStringLiteral("Wystąpił błąd podczas rejestracji w logu informacji o wykonanym eksporcie!"));
}

TEST_F(Export, ValidationNamesTheControlOfTheFirstFault)
{
    const struct {
        quint8 miesiac;
        int rok;
        const char *kod;
        bool ok;
        int code;
        const char *msg;
    } cases[] = {
        {0, 2009, "01", false, 0, "Proszę wybrać okres rozliczeniowy!\r\nNie wybrano miesiąca."},
        {0, 0, "-", false, 0, "Proszę wybrać okres rozliczeniowy!\r\nNie wybrano miesiąca."},
        {3, 0, "01", false, 1, "Proszę wybrać okres rozliczeniowy!\r\nNie wybrano roku."},
        {3, 2009, "-", false, 2, "Proszę wybrać filię!"},
        {3, 2009, "", false, 2, "Proszę wybrać filię!"},
        {3, 2009, "01", true, -1, ""},
        {13, 1, "X", true, -1, ""},  // no range test
    };
    for (const auto &c : cases) {
        WnioskiEksportProps props;
        props.setMiesiac(c.miesiac);
        props.setRok(c.rok);
        props.setKodFilii(QString::fromLatin1(c.kod));
        int code = -1;
        QString msg;
        wnioskiEksport e;
        EXPECT_EQ(e.ValidWnioskiEksport(props, code, msg), c.ok);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
    }
    WnioskiEksportProps luty;
    luty.setMiesiac(2);
    luty.setRok(2008);
    // DataOd and DataDo are the first and last day of the month; 2008 is a leap year, so February
    // ends on the 29th.
    EXPECT_EQ(luty.DataOd(), QDate(2008, 2, 1));
    EXPECT_EQ(luty.DataDo(), QDate(2008, 2, 29));
}

}  // namespace
