// Deletion: the rules that allow it, and what a deletion removes and keeps.
#include "settlements/rozliczenie.h"
#include "settlements/tests/raportdb.h"
#include "shell/global.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

class Deletion : public ::testing::Test {
protected:
    RaportDb db;
};

// A report in preparation passes here even with a later one present. An approved one is refused
// when from before 2008, or when incremental with the global switch off. An approved incremental
// one with the switch on, or an approved older-format one, is refused only by a later-numbered
// report of the same month and type. An untyped one is refused by a later report of any type.
TEST_F(Deletion, RulesDecideByStatusYearFormatSwitchAndLaterReports)
{
    // What each case adds after the report: nothing, a later report of its own type, a later one
    // of type K, or a later one with its look-up refused.
    enum Later { None, Present, OtherType, Failing };
    const QString gvuLater = QStringLiteral(
        "Nie można usunąć zatwierdzonego sprawozdania GVU jeśli została do niego utworzona korekta.\r\n"
        "Aby skasować to sprawozdanie należy najpierw skasować późniejsze korekty.");
    const QString qrtekLater = QStringLiteral(
        "Nie można usunąć zatwierdzonego sprawozdania QRTEK jeśli została do niego utworzona korekta.\r\n"
        "Aby skasować to sprawozdanie należy najpierw skasować późniejsze korekty.");
    const QString before2008 = QStringLiteral(
        "Nie można usunąć sprawozdania wygenerowanego przed rokiem 2008, które zostało już zatwierdzone.");
    const QString qrtekApproved = QStringLiteral("Nie można usunąć sprawozdania QRTEK, które zostało już zatwierdzone.");
    struct Case {
        const char *name;
        int status, rok, przyrost;
        const char *typ;
        bool serw;
        Later later;
        bool answer;
        QString msg;
    } cases[] = {
        {"in preparation, 2007", 0, 2007, 0, "", false, Present, true, {}},
        {"in preparation, incremental, switch off", 0, 2009, 1, "S", false, Present, true, {}},
        {"approved 2007", 1, 2007, 0, "S", true, None, false, before2008},
        {"approved 2007 incremental, switch on", 1, 2007, 1, "S", true, None, false, before2008},
        {"approved incremental, switch off", 1, 2009, 1, "S", false, None, false, qrtekApproved},
        {"approved incremental, switch on, correction exists", 1, 2009, 1, "S", true, Present, false, qrtekLater},
        {"approved incremental, switch on, other type later", 1, 2009, 1, "S", true, OtherType, true, {}},
        {"approved incremental, switch on", 1, 2009, 1, "S", true, None, true, {}},
        {"approved older format, correction exists", 1, 2009, 0, "S", false, Present, false, gvuLater},
        {"approved older format", 1, 2009, 0, "S", false, None, true, {}},
        {"approved untyped, any later report blocks", 1, 2009, 0, "", false, OtherType, false, gvuLater},
        {"approved incremental, look-up failing", 1, 2009, 1, "S", true, Failing, false,
         QStringLiteral("Wystąpił błąd podczas wczytywania rozliczenia!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
        // Set per case before the check reads it.
        Global::gSerwKasSpr = c.serw;
        // The report under test is number 2 of March; number 1 of March and number 3 of April sit
        // beside it in every case.
        const std::int64_t id = addReport(db.conn(), c.rok, 3, c.typ, c.status, c.przyrost, 2);
        addReport(db.conn(), c.rok, 3, c.typ, 1, c.przyrost, 1);  // an earlier one never blocks
        addReport(db.conn(), c.rok, 4, c.typ, 1, c.przyrost, 3);  // nor one of another month
        if (c.later == Present || c.later == Failing)
            addReport(db.conn(), c.rok, 3, c.typ, 0, c.przyrost, 3);
        if (c.later == OtherType)
            addReport(db.conn(), c.rok, 3, "K", 0, c.przyrost, 3);
        QString msg;
        std::optional<FailingSelects> failing;
        if (c.later == Failing)
            failing.emplace(db.conn(), 1);  // the header is read, the look-up refused
        EXPECT_EQ(rozliczenie::CanBeDeleted(id, msg), c.answer);
        if (c.later == Failing)
            EXPECT_TRUE(msg.startsWith(c.msg + QLatin1String("\n["))) << msg.toStdString();
        else
            EXPECT_EQ(msg, c.msg);
    }
}

TEST_F(Deletion, GoneReportOrUnreadableHeaderIsNeverDeletable)
{
    // An id with no report answers no and clears a stale message; a refused header read answers no
    // with its own message.
    QString msg = QStringLiteral("stale");
    EXPECT_FALSE(rozliczenie::CanBeDeleted(12345, msg));
    EXPECT_TRUE(msg.isEmpty());
    const std::int64_t id = addReport(db.conn(), 2009, 3, "S", 0, 1);
    FailingSelects failing(db.conn(), 0);
    EXPECT_FALSE(rozliczenie::CanBeDeleted(id, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania nagłówka rozliczenia!\n["))) << msg.toStdString();
}

// The first report holds p1 for o1. The second holds a correction row of p1, its own p2 for o1 and
// a position for o2, carries both orders and has a queued row for the o2 position, a confirmation
// and the month's generation setting.
TEST_F(Deletion, RemovesTheReportItsHoldAndItsQueuedRowsAndKeepsConfirmations)
{
    auto &c = db.conn();
    const int o1 = db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                               {{"A1", "10.00", "9.00"}});
    const int o2 = db.addOrder(QDateTime(QDate(2009, 3, 6), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                               {{"A1", "20.00", "19.00"}});
    const std::int64_t first = addReport(c, 2009, 3, "S", 1, 1);
    const std::int64_t p1 = addPosition(c, first, o1, "10.00");
    const std::int64_t second = addReport(c, 2009, 3, "S", 1, 1, 2);
    addPosition(c, second, o1, "10.00", p1);
    const std::int64_t p2 = addPosition(c, second, o1, "12.00");
    addPosition(c, second, o2, "20.00");
    c.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ?"), {second});
    // o2 changed after the second report: its position is queued.
    const std::int64_t p3 = c.scalar(QStringLiteral("Select Id From T_RAPORTY_POZYCJE Where RaportId = ? And IdWniosek = ?"),
                                     {second, o2})
                                .toInt64()
                                .value_or(0);
    c.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, OkresNumer, "
                             "RozliczTyp, IdWniosek) Values (?, ?, '2009', 'M', '3', 'S', ?)"),
              {second, p3, o2});
    c.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga) "
                             "Values (?, 1, 'operator', 'O')"),
              {second});
    c.execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) Values (2009, 3, '10')"));

    QString msg;
    // Deleting the second removes its positions and leaves no order with a non-zero report id,
    // while its confirmation and the month's setting stay because the first report remains.
    ASSERT_TRUE(rozliczenie::UsunRozliczenie(second, msg)) << msg.toStdString();
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE Where RaportId = ?"), {second}), 0);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_WNIOSKI Where IdRaport <> 0")), 0);
    // Its correction waits again, without a type; the queued row of its own position is gone.
    const Recordset queue = c.query(QStringLiteral("Select IdRaport, IdPozModyf, IdWniosek, RozliczTyp, OkresNumer "
                                                   "From T_RAPORT_POZYCJA_MODYFIKACJA"));
    ASSERT_EQ(queue.recordCount(), 1);
    EXPECT_EQ(queue.valueAt(0, 0).toInt64(), first);
    EXPECT_EQ(queue.valueAt(0, 1).toInt64(), p1);
    EXPECT_EQ(queue.valueAt(0, 2).toInt64(), o1);
    EXPECT_TRUE(queue.valueAt(0, 3).isNull());
    EXPECT_EQ(queue.valueAt(0, 4).toDisplayString(), "3");
    EXPECT_NE(p2, p1);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POTWIERDZENIE Where IdRaport = ?"), {second}), 1);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_UST_PARAM_GEN_SPR")), 1);

    // With the first gone no March report remains, and the month's setting row and the requeued p1
    // row go with it.
    ASSERT_TRUE(rozliczenie::UsunRozliczenie(first, msg)) << msg.toStdString();
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_UST_PARAM_GEN_SPR")), 0);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA")), 0);
}

}  // namespace
