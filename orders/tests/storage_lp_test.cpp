/*
 * Checks the number wniosek::GetLp4Wniosek gives a new order: each case replaces T_WNIOSKI with a
 * list of Stored orders, sets the numbering through db.setSettings, and asks next() for the number
 * of an order of a given date, branch, type and kind. The cases cover the month's bounds, branch
 * ranges, settlement kinds, contract mode and the date before which no number is given.
 * BulkNumbers reuses the fixture's store and insert to number many orders in one transaction, once
 * reading the month for each order and once through a WniosekLpLicznik, and compares the two.
 */
#include "branches/oddzialprops.h"
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wnioseklplicznik.h"
#include "shell/global.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ordersmodeltest;

namespace {

// An order stored before a case; fields after lp default to an active F1 order of type S and kind
// Z.
struct Stored {
    QDate data;
    int lp;
    const char *aktywny = "1";
    const char *kodOddzialu = "F1";
    const char *typ = "S";
    const char *rodzaj = "Z";
};

class SequenceNumbers : public ::testing::Test {
protected:
    OrdersDb db;
    void SetUp() override
    {
        Global::gUIVersion = 0;
        Global::gObowiazujeKomunikat21 = QDate(2008, 1, 1);
    }
    int insert(const QDate &data, const Decimal &lp, const char *aktywny, const char *kodOddzialu, const char *typ,
               const char *rodzaj)
    {
        db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Data, LpWniosku, Aktywny, KodOddzialu, ZlecTyp, "
                                         "ZlecRodzaj) Values (?, ?, ?, ?, ?, ?)"),
                          {data, lp, QString::fromLatin1(aktywny), QString::fromLatin1(kodOddzialu), Functions_typ(typ),
                           QString::fromLatin1(rodzaj)});
        return int(db.conn().lastInsertRowId());
    }
    // The month's orders in place of those stored; their ids.
    std::vector<int> store(const std::vector<Stored> &orders)
    {
        // Every case starts from only its own orders.
        db.conn().execute(QStringLiteral("Delete From T_WNIOSKI"));
        std::vector<int> ids;
        for (const Stored &s : orders)
            ids.push_back(insert(s.data, Decimal(s.lp), s.aktywny, s.kodOddzialu, s.typ, s.rodzaj));
        return ids;
    }
    // A null pointer is stored as SQL NULL, any text as given; Stored always supplies text.
    static Value Functions_typ(const char *typ) { return typ ? Value(QString::fromLatin1(typ)) : Value::null(); }
    // Numbers one unsaved order without a counter and expects success with an empty message; the
    // result is the number set on the order.
    Decimal next(const QDate &data, const QString &kodOddzialu = QStringLiteral("F1"),
                 const QString &typ = QStringLiteral("S"), const QString &rodzaj = QStringLiteral("Z"))
    {
        wniosekProps w;
        w.setData(data);
        w.setKodOddzialu(kodOddzialu);
        w.setTypZlecenia(typ);
        w.setRodzaj(rodzaj);
        QString msg;
        EXPECT_TRUE(wniosek::GetLp4Wniosek(w, msg)) << msg.toStdString();
        EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        return w.lpWniosku();
    }
};

TEST_F(SequenceNumbers, NextNumberOfTheMonth)
{
    const QDate march(2009, 3, 15);
    struct Case {
        const char *name;
        std::vector<Stored> orders;
        int expected;
    } cases[] = {
        {"first of the month", {}, 1},
        {"after seven", {{{2009, 3, 1}, 3}, {{2009, 3, 31}, 7}, {{2009, 3, 2}, 5}}, 8},
        {"other months do not count", {{{2009, 2, 28}, 40}, {{2009, 4, 1}, 41}, {{2009, 3, 2}, 2}}, 3},
        {"deleted orders do not count", {{{2009, 3, 1}, 9, "0"}}, 1},
        {"all branches count without ranges", {{{2009, 3, 1}, 4, "1", "F2"}}, 5},
    };
    // Ranges are off in every case, so orders of other branches count too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.setSettings(QStringLiteral("F1"));
        store(c.orders);
        // In "after seven" the orders are stored out of order, yet March's highest, 7, gives 8; in
        // "other months do not count" February's 40 and April's 41 are passed over, so 2 gives 3.
        EXPECT_EQ(next(march), Decimal(c.expected));
    }
    // The last day of December counts the whole of December.
    store({{{2009, 12, 1}, 6}, {{2010, 1, 1}, 50}});
    // December 31 still sees December 1's 6, while January's 50 belongs to the next month, so 7.
    EXPECT_EQ(next(QDate(2009, 12, 31)), Decimal(7));
}

TEST_F(SequenceNumbers, NumberWithinTheRange)
{
    const struct {
        int highest;  // 0: no order of the month
        int expected;
    } cases[] = {{0, 101}, {100, 101}, {50, 101}, {150, 151}, {200, 201}};
    // Range 100 to 200: a month without F1 orders, or whose highest is at or below 100, starts at
    // 101; 150 gives 151, and 200, the upper end, gives 201.
    for (const auto &c : cases) {
        db.setSettings(QStringLiteral("F1"), 1, 100, 200);
        std::vector<Stored> orders;
        if (c.highest)
            orders.push_back({{2009, 3, 3}, c.highest});
        orders.push_back({{2009, 3, 4}, 900, "1", "F2"});  // another branch: not counted
        store(orders);
        EXPECT_EQ(next(QDate(2009, 3, 20)), Decimal(c.expected)) << c.highest;
    }
    // An order of another branch uses that branch's range and counts its orders only.
    db.addOddzial(QStringLiteral("F2"), 500, 600);
    store({{{2009, 3, 4}, 120}});
    // F1's 120 lies outside F2's scope, so F2 starts its range at 501.
    EXPECT_EQ(next(QDate(2009, 3, 20), QStringLiteral("F2")), Decimal(501));
    // An order without a branch takes the settings' branch and range.
    wniosekProps w;
    w.setData(QDate(2009, 3, 20));
    QString msg;
    // Only the date is set: the branch is filled with F1 and the number counts F1's stored 120,
    // giving 121.
    ASSERT_TRUE(wniosek::GetLp4Wniosek(w, msg));
    EXPECT_EQ(w.KodOddzialu(), QStringLiteral("F1"));
    EXPECT_EQ(w.lpWniosku(), Decimal(121));
}

// Stored are N-Z 10, S-K 20 and S-Z 30. With uwzg 0, or genDwa and genOsob both 0, all three
// count, giving 31. genDwa alone splits N from S: N-Z counts only 10 (11), S-Z counts 20 and 30
// (31), the type "NULL" counts none (1). genOsob alone splits kind K: S-K counts 20 (21). With
// both, N-K counts the N order only (11) and S-K the S-K order only (21).
TEST_F(SequenceNumbers, SettlementReportScope)
{
    const std::vector<Stored> orders = {
        {{2009, 3, 1}, 10, "1", "F1", "N", "Z"},
        {{2009, 3, 1}, 20, "1", "F1", "S", "K"},
        {{2009, 3, 1}, 30, "1", "F1", "S", "Z"},
    };
    struct Case {
        const char *name;
        int genDwa, genOsob, uwzg;
        const char *typ, *rodzaj;
        int expected;
    } cases[] = {
        {"switch off", 1, 1, 0, "N", "Z", 31},
        {"00", 0, 0, 1, "N", "Z", 31},
        {"10 repair", 1, 0, 1, "N", "Z", 11},
        {"10 supply", 1, 0, 1, "S", "Z", 31},
        {"10 undetermined", 1, 0, 1, "NULL", "Z", 1},
        {"01 card", 0, 1, 1, "S", "K", 21},
        {"11 repair", 1, 1, 1, "N", "K", 11},
        {"11 card supply", 1, 1, 1, "S", "K", 21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.setSettings(QStringLiteral("F1"), 0, 0, 0, c.genDwa, c.genOsob, c.uwzg);
        store(orders);
        EXPECT_EQ(next(QDate(2009, 3, 9), QStringLiteral("F1"), QString::fromLatin1(c.typ),
                       QString::fromLatin1(c.rodzaj)),
                  Decimal(c.expected));
    }
}

TEST_F(SequenceNumbers, ContractModeUsesTheBranchRangeAlone)
{
    // Version 1 is the mode in which the order's contract, set by setidUmowa, chooses the branch
    // and range.
    Global::gUIVersion = 1;
    db.setSettings(QStringLiteral("F1"), 1, 10, 20);  // the stored switch plays no part here
    // Contract 5 of 2009 gives C1 100 and 200, and C2 100 and 0.
    db.addUmowa(5, QStringLiteral("UM-2009"), 2009, {{"C1", 100, 200}, {"C2", 100, 0}});
    store({{{2009, 3, 1}, 150, "1", "C1"}, {{2009, 3, 2}, 30, "1", "C2"}});
    const struct {
        const char *kod;
        int expected;
    } cases[] = {{"", 151}, {"C1", 151}, {"C2", 151}};  // C2's open range: all branches count
    // An empty code and C1 both count only C1's 150, giving 151; C2 counts every branch, whose
    // highest is also C1's 150.
    for (const auto &c : cases) {
        wniosekProps w;
        w.setData(QDate(2009, 3, 20));
        w.setidUmowa(5);
        w.setKodOddzialu(QString::fromLatin1(c.kod));
        QString msg;
        ASSERT_TRUE(wniosek::GetLp4Wniosek(w, msg)) << msg.toStdString();
        EXPECT_EQ(w.lpWniosku(), Decimal(c.expected)) << c.kod;
        // An empty code is filled with the contract's default branch, with its properties loaded.
        if (QString::fromLatin1(c.kod).isEmpty()) {
            EXPECT_EQ(w.KodOddzialu(), QStringLiteral("C1"));
            ASSERT_TRUE(w.oddzialProps());
        }
    }
    // Only C2's 30 remains, which C1 does not count.
    store({{{2009, 3, 2}, 30, "1", "C2"}});
    wniosekProps w;
    w.setData(QDate(2009, 3, 20));
    w.setidUmowa(5);
    QString msg;
    ASSERT_TRUE(wniosek::GetLp4Wniosek(w, msg));
    EXPECT_EQ(w.lpWniosku(), Decimal(101));  // the default cell's range, its own orders only
}

TEST_F(SequenceNumbers, NoNumberBeforeTheMandatoryDate)
{
    db.setSettings(QStringLiteral("F1"));
    store({});
    wniosekProps w;
    // The day before the 2008-01-01 date set in SetUp.
    w.setData(QDate(2007, 12, 31));
    // A 0 set beforehand shows the call clears the number rather than leaving it.
    w.setlpWniosku(0);
    QString msg = QStringLiteral("untouched");
    EXPECT_TRUE(wniosek::GetLp4Wniosek(w, msg));
    EXPECT_EQ(msg, QStringLiteral("untouched"));
    EXPECT_EQ(w.lpWniosku(), Decimal());
    // From that date on the first order of an empty month gets 1.
    w.setData(QDate(2008, 1, 1));
    EXPECT_TRUE(wniosek::GetLp4Wniosek(w, msg));
    EXPECT_EQ(w.lpWniosku(), Decimal(1));
}

// Counts the month queries of the numbering rule run on a connection while it lives.
class MonthQueries {
public:
    explicit MonthQueries(db::Connection &c) : m_db(c.handle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &MonthQueries::seen, this);
    }
    // Removing the callback before the object goes keeps SQLite from calling into a destroyed
    // context.
    ~MonthQueries() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int count() const { return m_count; }

private:
    // The last argument is the statement's SQL with ? placeholders unexpanded, so the text can
    // match "W.Id = ?".
    static int seen(unsigned, void *self, void *, void *sql)
    {
        const QByteArray text(static_cast<const char *>(sql));
        // Only reads of the highest number not narrowed to one order's Id count.
        if (text.contains("Max(LpWniosku)") && !text.contains("W.Id = ?"))
            ++static_cast<MonthQueries *>(self)->m_count;
        return 0;
    }
    sqlite3 *m_db;
    int m_count = 0;
};

// One write of the bulk: a new order that takes the next number, or an order rewritten
// with another number (its index among the stored orders followed by the new ones).
struct Step {
    QDate data;
    const char *kod = "F1";
    const char *typ = "S";
    const char *rodzaj = "Z";
    // -1 makes a new order; otherwise an index into run()'s ids, stored orders first, then new
    // ones in step order.
    int rewrite = -1;
    int lp = 0;
};

struct Settings {
    int ranges = 0, lpOd = 0, lpDo = 0, genDwa = 0, genOsob = 0, uwzg = 0;
};

// Numbers given to many orders in one transaction through the counter are those the
// rule gives when the month is read anew for every order, and the month is read once.
class BulkNumbers : public SequenceNumbers {
protected:
    // The numbers the new orders of the steps get, with or without a counter.
    std::vector<int> run(const std::vector<Stored> &stored, const std::vector<Step> &steps, WniosekLpLicznik *licznik)
    {
        std::vector<int> ids = store(stored);
        std::vector<int> out;
        db::Transaction tx(db.conn());
        for (const Step &s : steps) {
            if (s.rewrite >= 0) {
                // The update is bracketed by przedZapisem and poZapisie on the same id.
                const int id = ids[std::size_t(s.rewrite)];
                if (licznik)
                    licznik->przedZapisem(id);
                db.conn().execute(QStringLiteral("Update T_WNIOSKI Set LpWniosku = ? Where Id = ?"),
                                  {Decimal(s.lp), id});
                if (licznik)
                    licznik->poZapisie(id);
                continue;
            }
            wniosekProps w;
            w.setData(s.data);
            w.setKodOddzialu(QString::fromLatin1(s.kod));
            w.setTypZlecenia(QString::fromLatin1(s.typ));
            w.setRodzaj(QString::fromLatin1(s.rodzaj));
            QString msg;
            // A null licznik leaves the rule to read the month itself for this order.
            EXPECT_TRUE(wniosek::GetLp4Wniosek(w, msg, licznik)) << msg.toStdString();
            EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
            out.push_back(int(w.lpWniosku().toInt64().value_or(-1)));
            // Inserted at once, so the next step finds it in the table or, with a counter, through
            // poZapisie.
            const int id = insert(s.data, w.lpWniosku(), "1", s.kod, s.typ, s.rodzaj);
            ids.push_back(id);
            if (licznik)
                licznik->poZapisie(id);
        }
        tx.commit();
        return out;
    }
};

// In "kinds counted apart" the scopes N-Z, S-K and S-Z need three month reads: 10 and 20 give 11
// and 21, N-Z then 12, and S-Z, with no order of its own, 1. In "another branch's orders in its
// own range" F2 starts at 501 while F1 goes on from 150.
TEST_F(BulkNumbers, CountedNumbersAreThoseOfTheMonthReadAnew)
{
    const QDate march(2009, 3, 15), april(2009, 4, 2);
    struct Case {
        const char *name;
        Settings settings;
        std::vector<Stored> stored;
        std::vector<Step> steps;
        std::vector<int> expected;
        int monthQueries;  // with the counter
    } cases[] = {
        {"empty month, no ranges", {}, {}, {{march}, {march}, {march}}, {1, 2, 3}, 1},
        {"month with orders, no ranges",
         {},
         {{{2009, 3, 1}, 7},
          {{2009, 2, 28}, 40},
          {{2009, 3, 2}, 50, "0"},
          {{2009, 3, 3}, 4, "1", "F2"},
          {{2009, 4, 1}, 41}},
         {{march}, {april}, {march}, {april, "F2"}},
         {8, 42, 9, 43},
         2},
        {"empty month, ranges", {1, 100, 200}, {{{2009, 3, 4}, 900, "1", "F2"}}, {{march}, {march}}, {101, 102}, 1},
        {"month with orders, ranges",
         {1, 100, 200},
         {{{2009, 3, 3}, 150}, {{2009, 3, 4}, 900, "1", "F2"}, {{2009, 3, 5}, 60}},
         {{march}, {march}},
         {151, 152},
         1},
        {"another branch's orders in its own range",
         {1, 100, 200},
         {{{2009, 3, 3}, 150}},
         {{march, "F2"}, {march}, {march, "F2"}},
         {501, 151, 502},
         2},
        {"rewritten orders lower and raise the highest",
         {},
         {{{2009, 3, 1}, 9}, {{2009, 3, 2}, 5}},
         {{march}, {march, "F1", "S", "Z", 2, 3}, {march}, {march, "F1", "S", "Z", 1, 30}, {march}},
         {10, 10, 31},
         2},
        {"kinds counted apart",
         {0, 0, 0, 1, 1, 1},
         {{{2009, 3, 1}, 10, "1", "F1", "N", "Z"}, {{2009, 3, 1}, 20, "1", "F1", "S", "K"}},
         {{march, "F1", "N", "Z"}, {march, "F1", "S", "K"}, {march, "F1", "N", "Z"}, {march, "F1", "S", "Z"}},
         {11, 21, 12, 1},
         3},
    };
    db.addOddzial(QStringLiteral("F2"), 500, 600);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.setSettings(QStringLiteral("F1"), c.settings.ranges, c.settings.lpOd, c.settings.lpDo, c.settings.genDwa,
                       c.settings.genOsob, c.settings.uwzg);
        const std::vector<int> perOrder = run(c.stored, c.steps, nullptr);
        EXPECT_EQ(perOrder, c.expected);
        // Fresh per case and made after the run without a counter, so only the counted run's reads
        // add up.
        WniosekLpLicznik licznik;
        MonthQueries queries(db.conn());
        EXPECT_EQ(run(c.stored, c.steps, &licznik), perOrder);
        EXPECT_EQ(queries.count(), c.monthQueries);
    }
}

}  // namespace
