// Generation, approval and deletion write several tables in one transaction: a write
// refused on any of them leaves the whole database as it was.
#include "settlements/rozliczeniepersist.h"
#include "settlements/tests/raportdb.h"
#include <gtest/gtest.h>
#include <functional>

using namespace raporttest;

namespace {

// Tables the operations write, plus sqlite_sequence so that an autoincrement counter moved by a
// rolled-back insert would also change the snapshot.
const char *const kTables[] = {"T_RAPORTY", "T_RAPORTY_POZYCJE", "T_UST_PARAM_GEN_SPR", "T_RAPORT_POZYCJA_MODYFIKACJA",
                               "T_WNIOSKI", "sqlite_sequence"};

class Rollback : public ::testing::Test {
protected:
    RaportDb db;
    // Report ids set in SetUp and used by the operations below.
    std::int64_t r1 = 0, r3 = 0, r6 = 0, r7 = 0;

    // March: an approved supply report R1 carrying o2 (o1 changed since, queued), a
    // repair report R3 in preparation. April: R5 approved, its correction R6 approved and
    // carrying o5 (changed since, queued). May: R7 alone, in preparation.
    void SetUp() override
    {
        auto &c = db.conn();
        const QDateTime march(QDate(2009, 3, 5), QTime(9, 0));
        const int o1 = db.addOrder(march, QStringLiteral("S"), QStringLiteral("Z"), {{"A1", "10.00", "9.00"}});
        const int o2 = db.addOrder(march, QStringLiteral("S"), QStringLiteral("Z"), {{"A1", "20.00", "19.00"}});
        const int o3 = db.addOrder(march, QStringLiteral("N"), QStringLiteral("Z"), {{"A1", "5.00", "5.00"}});
        r1 = addReport(c, 2009, 3, "S", 1, 1);
        const std::int64_t p1 = addPosition(c, r1, o1, "10.00");
        addPosition(c, r1, o2, "20.00");
        c.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id = ?"), {r1, o2});
        // Queued row of o1's position in R1, with the installation id that naglowek uses.
        c.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, "
                                 "OkresNumer, RozliczTyp, IdInstalacji, IdWniosek) Values (?, ?, '2009', 'M', '3', 'S', "
                                 "'{INST-1}', ?)"),
                  {r1, p1, o1});
        // R3, in preparation and holding the repair order o3, is the report the approval acts on.
        r3 = addReport(c, 2009, 3, "N", 0, 1);
        addPosition(c, r3, o3, "5.00");

        const int o5 = db.addOrder(QDateTime(QDate(2009, 4, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                                   {{"A1", "7.00", "7.00"}});
        // R5 and its correction R6 both hold o5; R6 carries a correction row of p5 and its own p6.
        const std::int64_t r5 = addReport(c, 2009, 4, "S", 1, 1);
        const std::int64_t p5 = addPosition(c, r5, o5, "6.00");
        r6 = addReport(c, 2009, 4, "S", 1, 1, 2);
        addPosition(c, r6, o5, "6.00", p5);
        const std::int64_t p6 = addPosition(c, r6, o5, "7.00");
        c.execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id = ?"), {r6, o5});
        c.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, "
                                 "OkresNumer, RozliczTyp, IdInstalacji, IdWniosek) Values (?, ?, '2009', 'M', '4', 'S', "
                                 "'{INST-1}', ?)"),
                  {r6, p6, o5});
        // R7 is untyped and in preparation.
        r7 = addReport(c, 2009, 5, "", 0, 1);
        // A generation setting for each of March, April and May, so deleting May's only report has
        // a row to remove.
        for (int month : {3, 4, 5})
            c.execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) Values (2009, ?, '10')"),
                      {month});
    }

    // Every row of each listed table in rowid order, values as display text separated by '|', so
    // two snapshots match only when rows, values and order all match.
    QString snapshot()
    {
        QString all;
        for (const char *table : kTables) {
            const Recordset rs = db.conn().query(QStringLiteral("Select * From %1 Order By rowid").arg(QLatin1String(table)));
            all += QLatin1String(table) + QLatin1Char('\n');
            for (int row = 0; row < rs.recordCount(); ++row) {
                for (int f = 0; f < rs.fieldCount(); ++f)
                    all += rs.valueAt(row, f).toDisplayString() + QLatin1Char('|');
                all += QLatin1Char('\n');
            }
        }
        return all;
    }

    // Header filled with two values, its installation id the same as the queued rows'.
    NaglowekRozliczenia naglowek()
    {
        NaglowekRozliczenia n;
        n.KodDuzedavivaa = QStringLiteral("DOST1");
        n.IdInstalacji = QStringLiteral("{INST-1}");
        return n;
    }
};

// Five operations: a new March report, filling the approved R1 again, approving R3, deleting the
// correction R6 and deleting R7.
TEST_F(Rollback, RefusedWriteOnAnyTableLeavesTheDatabaseAsItWas)
{
    using Op = std::function<bool(QString &)>;
    const QDate od(2009, 3, 1), doDnia(2009, 3, 31);
    // A March generation called with id 0, asking for a new report.
    const Op nowy = [&](QString &msg) {
        std::int64_t id = 0;
        return RozliczeniePersist().UtworzRozliczenie(od, doDnia, QStringLiteral("N"), QStringLiteral("10"), id,
                                                      QStringLiteral("2"), QStringLiteral("K"), naglowek(), 0, 0, msg);
    };
    // The same call given R1's id, so it works on the approved March supply report again.
    const Op ponownie = [&](QString &msg) {
        std::int64_t id = r1;
        return RozliczeniePersist().UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id,
                                                      QStringLiteral("1"), QStringLiteral("S"), naglowek(), 1, 0, msg);
    };
    const Op zatwierdz = [&](QString &msg) {
        return RozliczeniePersist().ZatwierdzRozliczenie(r3, QStringLiteral("operator"), QStringLiteral("FV/1"), msg);
    };
    // R6 is April's approved correction; R7 below is May's only report.
    const Op usunKorekte = [&](QString &msg) { return RozliczeniePersist().UsunRozliczenie(r6, msg); };
    const Op usunOstatni = [&](QString &msg) { return RozliczeniePersist().UsunRozliczenie(r7, msg); };
    // Each case names an operation and the one table and write event refused while it runs.
    struct Case {
        const char *operation;
        const Op *op;
        const char *table;
        const char *event;
    } cases[] = {
        {"new report", &nowy, "T_RAPORTY", "INSERT"},
        {"new report", &nowy, "T_RAPORTY", "UPDATE"},
        {"new report", &nowy, "T_RAPORTY_POZYCJE", "INSERT"},
        {"new report", &nowy, "T_UST_PARAM_GEN_SPR", "DELETE"},
        {"new report", &nowy, "T_UST_PARAM_GEN_SPR", "INSERT"},
        {"approved report filled again", &ponownie, "T_RAPORTY", "UPDATE"},
        {"approved report filled again", &ponownie, "T_RAPORTY_POZYCJE", "DELETE"},
        {"approved report filled again", &ponownie, "T_RAPORTY_POZYCJE", "INSERT"},
        {"approved report filled again", &ponownie, "T_RAPORT_POZYCJA_MODYFIKACJA", "DELETE"},
        {"approved report filled again", &ponownie, "T_UST_PARAM_GEN_SPR", "INSERT"},
        {"approved report filled again", &ponownie, "T_WNIOSKI", "UPDATE"},
        {"approval", &zatwierdz, "T_RAPORTY", "UPDATE"},
        {"approval", &zatwierdz, "T_RAPORTY_POZYCJE", "INSERT"},
        {"approval", &zatwierdz, "T_RAPORT_POZYCJA_MODYFIKACJA", "DELETE"},
        {"approval", &zatwierdz, "T_WNIOSKI", "UPDATE"},
        {"deletion of an approved correction", &usunKorekte, "T_RAPORT_POZYCJA_MODYFIKACJA", "INSERT"},
        {"deletion of an approved correction", &usunKorekte, "T_RAPORT_POZYCJA_MODYFIKACJA", "DELETE"},
        {"deletion of an approved correction", &usunKorekte, "T_RAPORTY", "DELETE"},
        {"deletion of an approved correction", &usunKorekte, "T_RAPORTY_POZYCJE", "DELETE"},
        {"deletion of an approved correction", &usunKorekte, "T_WNIOSKI", "UPDATE"},
        {"deletion of the month's last report", &usunOstatni, "T_UST_PARAM_GEN_SPR", "DELETE"},
    };
    // Taken once: each refused operation must roll back fully, so every case compares with this
    // same state.
    const QString before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + ": " + c.event + " " + c.table);
        // The trigger lives in the temp schema, aborts the given event on the main table and
        // raises odmowa zapisu, which the operation's message must carry.
        db.conn().exec(QStringLiteral("Create Temp Trigger Odmowa Before %1 On main.%2 "
                                      "Begin Select Raise(Abort, 'odmowa zapisu'); End")
                           .arg(QLatin1String(c.event), QLatin1String(c.table)));
        QString msg;
        EXPECT_FALSE((*c.op)(msg));
        EXPECT_TRUE(msg.contains(QStringLiteral("odmowa zapisu"))) << msg.toStdString();
        // Dropped before the snapshot so the next case meets only its own refusal.
        db.conn().exec(QStringLiteral("Drop Trigger temp.Odmowa"));
        // Nothing of the failed operation, rows or sequence counters, may remain.
        EXPECT_EQ(snapshot(), before);
    }
    // Without a refusal each operation goes through (so every trigger above met a write).
    for (const Op *op : {&nowy, &zatwierdz, &usunKorekte, &usunOstatni}) {
        QString msg;
        // The four operations run one after another on the state each leaves; ponownie is not
        // among them.
        EXPECT_TRUE((*op)(msg)) << msg.toStdString();
    }
}

}  // namespace
