// Numbers given to many orders in one transaction through the counter are those the
// rule gives when the month is read anew for every order, and the month is read once.
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wnioseklplicznik.h"
#include "shell/global.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ordersmodeltest;

namespace {

// Counts the month queries of the numbering rule run on a connection while it lives.
class MonthQueries {
public:
    // Installs the callback for as long as the object lives, so only statements run between
    // construction and destruction are counted; a connection keeps one trace callback, so a second
    // MonthQueries on the same connection would take it over.
    explicit MonthQueries(db::Connection &c) : m_db(c.handle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &MonthQueries::seen, this);
    }
    // A zero mask removes the callback before the object its context points to is destroyed.
    ~MonthQueries() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int count() const { return m_count; }

private:
    // With SQLITE_TRACE_STMT the last argument is the statement's SQL text with its ? placeholders
    // unexpanded, which is why the test below can match "W.Id = ?".
    static int seen(unsigned, void *self, void *, void *sql)
    {
        const QByteArray text(static_cast<const char *>(sql));
        // Counts statements taking the highest number but leaves out those narrowed to one order's
        // Id, so only reads over a whole month add up.
        if (text.contains("Max(LpWniosku)") && !text.contains("W.Id = ?"))
            ++static_cast<MonthQueries *>(self)->m_count;
        return 0;
    }
    sqlite3 *m_db;
    int m_count = 0;
};

// An order written to T_WNIOSKI before the steps; after date and number the fields default to an
// active F1 order of type S and kind Z, so {{2009, 3, 3}, 4, "1", "F2"} differs only in branch.
struct Stored {
    QDate data;
    int lp;
    const char *aktywny = "1";
    const char *kod = "F1";
    const char *typ = "S";
    const char *rodzaj = "Z";
};

// One write of the bulk: a new order that takes the next number, or an order rewritten
// with another number (its index among the stored orders followed by the new ones).
struct Step {
    QDate data;
    const char *kod = "F1";
    const char *typ = "S";
    const char *rodzaj = "Z";
    // -1 makes a new order; otherwise an index into the ids run() keeps, stored orders first: with
    // two stored orders, 2 names the first new one.
    int rewrite = -1;
    int lp = 0;
};

// The arguments db.setSettings takes after the branch, in its order; all zero is the case without
// ranges.
struct Settings {
    int ranges = 0, lpOd = 0, lpDo = 0, genDwa = 0, genOsob = 0, uwzg = 0;
};

class BulkNumbers : public ::testing::Test {
protected:
    OrdersDb db;
    void SetUp() override
    {
        // Every case date lies after this 2008-01-01 date, so every new order gets a number.
        Global::gUIVersion = 0;
        Global::gObowiazujeKomunikat21 = QDate(2008, 1, 1);
    }
    int insert(const QDate &data, const Decimal &lp, const char *aktywny, const char *kod, const char *typ,
               const char *rodzaj)
    {
        db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Data, LpWniosku, Aktywny, KodOddzialu, ZlecTyp, "
                                         "ZlecRodzaj) Values (?, ?, ?, ?, ?, ?)"),
                          {data, lp, QString::fromLatin1(aktywny), QString::fromLatin1(kod), QString::fromLatin1(typ),
                           QString::fromLatin1(rodzaj)});
        return int(db.conn().lastInsertRowId());
    }
    std::vector<int> store(const std::vector<Stored> &orders)
    {
        // Both runs of a case start from the same orders, since the first run committed its new
        // ones.
        db.conn().execute(QStringLiteral("Delete From T_WNIOSKI"));
        std::vector<int> ids;
        for (const Stored &s : orders)
            ids.push_back(insert(s.data, Decimal(s.lp), s.aktywny, s.kod, s.typ, s.rodzaj));
        return ids;
    }
    // The numbers the new orders of the steps get, with or without a counter.
    std::vector<int> run(const std::vector<Stored> &stored, const std::vector<Step> &steps, WniosekLpLicznik *licznik)
    {
        std::vector<int> ids = store(stored);
        std::vector<int> out;
        // Every step runs in the one transaction, committed after the last.
        db::Transaction tx(db.conn());
        for (const Step &s : steps) {
            if (s.rewrite >= 0) {
                const int id = ids[std::size_t(s.rewrite)];
                // The counter is called with the id before and after the number changes; in
                // "rewritten orders lower and raise the highest" the first new order goes from 10
                // to 3, so the month's highest falls back to 9 and the next new order again gets
                // 10.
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
            // With licznik null the rule reads the month for this order alone; with a counter it
            // is handed the one counter shared by all steps.
            EXPECT_TRUE(wniosek::GetLp4Wniosek(w, msg, licznik)) << msg.toStdString();
            EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
            // A number that is not an integer becomes -1, which no expected number matches.
            out.push_back(int(w.lpWniosku().toInt64().value_or(-1)));
            // Inserted at once, so the next step finds it in the table or, with a counter, through
            // poZapisie; new orders get no przedZapisem call.
            const int id = insert(s.data, w.lpWniosku(), "1", s.kod, s.typ, s.rodzaj);
            ids.push_back(id);
            if (licznik)
                licznik->poZapisie(id);
        }
        tx.commit();
        return out;
    }
};

// Each case runs twice from the same stored orders: without a counter to fix the numbers, then
// with a fresh counter that must give the same numbers in monthQueries month reads. In "month with
// orders, no ranges" March's highest active order is 7, as F2's 4 counts while the inactive 50 and
// other months do not, so the steps get 8, 42, 9 and 43.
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
    // F2's range 500 to 600 matters only in cases with ranges, where its first order gets 501
    // while F1 goes on from 151.
    db.addOddzial(QStringLiteral("F2"), 500, 600);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.setSettings(QStringLiteral("F1"), c.settings.ranges, c.settings.lpOd, c.settings.lpDo, c.settings.genDwa,
                       c.settings.genOsob, c.settings.uwzg);
        const std::vector<int> perOrder = run(c.stored, c.steps, nullptr);
        EXPECT_EQ(perOrder, c.expected);
        WniosekLpLicznik licznik;
        // Made after the first run so its reads are not counted, and per case like the counter, so
        // neither carries state over.
        MonthQueries queries(db.conn());
        EXPECT_EQ(run(c.stored, c.steps, &licznik), perOrder);
        EXPECT_EQ(queries.count(), c.monthQueries);
    }
}

}  // namespace
