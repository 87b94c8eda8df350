// Databases recorded at intermediate versions receive exactly the steps they miss.
#include "migratedb.h"

namespace {

using schematest::AllSteps;
using schematest::BranchDb;

// Records every step but the given ones, without running any.
void recordAllBut(db::Connection &c, const QStringList &missing)
{
    // Lists the steps a database has received, one row per step name, with the name stored in both
    // Nazwa and Wersja.
    c.execute(QStringLiteral("CREATE TABLE T_MODYFIKACJE_BAZY (Data DATETIME, Nazwa NCHAR VARYING (20), "
                             "Wersja NCHAR VARYING (10))"));
    for (const QString &v : AllSteps) {
        if (!missing.contains(v))
            c.execute(QStringLiteral("INSERT INTO T_MODYFIKACJE_BAZY (Nazwa, Wersja) VALUES (?, ?)"), {v, v});
    }
}

TEST_F(BranchDb, ScriptHoldsTheStatementsOfTheMissingStepsOnly)
{
    struct Case {
        QStringList missing;
        int statements;
    };
    // Each case names the steps left unrecorded and the number of statements the script must then
    // hold. With nothing missing the script is empty; with the first eleven steps (through 2.5.0)
    // missing it holds 76.
    const Case cases[] = {
        {AllSteps.mid(0, 11), 76},  // every step up to 2.5.0
        {{"2.2.1"}, 4},
        {{"3.1.5"}, 41},
        {{"3.2.4"}, 8},
        {{"5.0.28"}, 2},
        {{}, 0},
    };
    for (const Case &c : cases) {
        // Dropped first so every case starts from its own record rather than from the rows of the
        // case before.
        conn->execute(QStringLiteral("DROP TABLE IF EXISTS T_MODYFIKACJE_BAZY"));
        recordAllBut(*conn, c.missing);
        DBUpdate update;
        const auto script = update.GetScript(update.GetScript());
        ASSERT_TRUE(script.has_value());
        EXPECT_EQ(script->size(), c.statements) << c.missing.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(BranchDb, StepsAreListedInTheirOrder)
{
    // With no step recorded the script holds every step, so its first and last items show the
    // order.
    recordAllBut(*conn, AllSteps);
    DBUpdate update;
    const auto script = update.GetScript(update.GetScript());
    ASSERT_TRUE(script.has_value());
    const auto &items = script->items();
    EXPECT_TRUE(items[0].sql.startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS T_ODDZIALY")));
    EXPECT_TRUE(items[2].sql.startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS T_MODYFIKACJE_BAZY")));
    EXPECT_EQ(items.back().sql.left(20), QStringLiteral("UPDATE T_WERSJA SET "));
    EXPECT_TRUE(items.back().sql.contains(QStringLiteral("'5.0.28'")));

    // Step 2.3.2 records itself before its own statements.
    conn->execute(QStringLiteral("DELETE FROM T_MODYFIKACJE_BAZY"));
    conn->execute(QStringLiteral("DROP TABLE T_MODYFIKACJE_BAZY"));
    // Only 2.3.2 is missing, so the script is that step alone. It holds its own INSERT into the
    // step record, then the version UPDATE, then its statements, the first of which carries the
    // column SprawdzajLimitIlosciowy.
    recordAllBut(*conn, {"2.3.2"});
    const auto step = update.GetScript(update.GetScript());
    ASSERT_TRUE(step.has_value());
    ASSERT_EQ(step->size(), 4);
    EXPECT_TRUE(step->items()[0].sql.startsWith(QStringLiteral("INSERT INTO T_MODYFIKACJE_BAZY")));
    EXPECT_TRUE(step->items()[1].sql.startsWith(QStringLiteral("UPDATE T_WERSJA")));
    EXPECT_EQ(step->items()[2].column, QStringLiteral("SprawdzajLimitIlosciowy"));
}

TEST_F(BranchDb, DatabaseWithoutTheSecondDiseaseBlockReceivesOnlyIt)
{
    // migrate() runs every step first. Step 3.1.5 is then undone by hand: its record is removed,
    // the codes from A00 to A44 are deleted and the version is set back to 3.1.1, leaving 1999
    // rows.
    migrate();
    conn->execute(QStringLiteral("DELETE FROM T_MODYFIKACJE_BAZY WHERE Wersja = '3.1.5'"));
    conn->execute(QStringLiteral("DELETE FROM T_RODZAJE_SCHORZEN WHERE Kod BETWEEN 'A00' AND 'A44'"));
    conn->execute(QStringLiteral("UPDATE T_WERSJA SET WersjaBazy = '3.1.1'"));
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN")), 1999);

    // Only 3.1.5 runs again, with the 41 statements of the case table above, and the table grows
    // back by 39 rows to 2038.
    EXPECT_EQ(migrate().statementsRun(), 41);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_RODZAJE_SCHORZEN")), 2038);
    EXPECT_EQ(recordedSteps().size(), 39);
    // The version is that of the last step that ran, and stays so: nothing is left to run.
    EXPECT_EQ(version(), QStringLiteral("3.1.5"));
    // A second run finds every step recorded and runs nothing, so the version is left untouched.
    EXPECT_EQ(migrate().statementsRun(), 0);
    EXPECT_EQ(version(), QStringLiteral("3.1.5"));
}

TEST_F(BranchDb, DatabaseAtVersion250ReceivesTheLaterStepsWithTheirData)
{
    // Rows inserted at 2.5.0 have none of the columns the later steps add; the checks below show
    // the values those steps give them.
    migrateUpTo(QStringLiteral("2.5.0"));
    conn->execute(QStringLiteral("INSERT INTO T_USTAWIENIA (OddzialJuv) VALUES (7)"));
    conn->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresNumer, Status) VALUES ('2007', '11', 1)"));
    conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI (Data) VALUES ('2007-05-06 00:00:00')"));
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod) VALUES ('F1')"));
    conn->execute(QStringLiteral("INSERT INTO T_RAPORTY_POZYCJE (RaportId) VALUES (1)"));
    EXPECT_EQ(recordedSteps(), AllSteps.mid(0, 11));

    migrate();
    EXPECT_EQ(recordedSteps(), AllSteps);
    EXPECT_EQ(version(), QStringLiteral("5.0.28"));

    const Recordset s = conn->query(QStringLiteral("SELECT * FROM T_USTAWIENIA"));
    const std::pair<const char *, Value> settings[] = {
        {"NowyWniosekOdDaty", Value(QDate(2007, 1, 1))},
        {"TypIdSwd", Value("X")},
        {"OstrzegajOBrakuOkresuObowiazywania", Value(1)},
        {"WymaganyNaWnioskuKodSwiadczenia", Value(1)},
        {"WyzLimCenNaPodstOkrZaop", Value(0)},
        {"ObowiazujeKomunikat21", Value(QDate(2007, 6, 1))},
        {"UwzgRodzSprPrzyGenLpWniosku", Value(0)},
        {"LpWnioskuAuto", Value(1)},
        {"UzywajZakresowPrzyGeneracjiLp", Value(0)},
        {"IsKomunikatQRTEK", Value(1)},
        {"DataOdKomunikatQRTEK", Value(QDate(2007, 12, 1))},
        {"DateLastBackup", Value(QDate::currentDate())},
        {"JuvInfoKontakt", Value::null()},
    };
    // A setting expected as a whole number is compared by its number only, so the numeric kind the
    // column hands back does not matter. The other settings must match as values, with
    // DateLastBackup being today's date.
    for (const auto &[column, expected] : settings) {
        const Value v = s.value(QString::fromLatin1(column));
        if (expected.kind() == Value::Kind::Integer)
            EXPECT_EQ(v.toInt64(), expected.toInt64()) << column;
        else
            EXPECT_EQ(v, expected) << column;
    }
    // The sequence columns must come back as a Decimal holding zero, not as an Integer.
    const auto zeroDecimal = [](const Value &v) { return v.kind() == Value::Kind::Decimal && v.toInt64() == 0; };
    EXPECT_TRUE(zeroDecimal(s.value(QStringLiteral("LpWnioskuOd"))));
    EXPECT_TRUE(zeroDecimal(conn->scalar(QStringLiteral("SELECT LpWniosku FROM T_WNIOSKI"))));
    EXPECT_TRUE(zeroDecimal(conn->scalar(QStringLiteral("SELECT LpWnioskuDo FROM T_ODDZIALY"))));

    // Orders: start date copied, flags and links zero.
    const Recordset w = conn->query(QStringLiteral("SELECT DataOd, B, O, I, IdRaport FROM T_WNIOSKI"));
    EXPECT_EQ(w.value(0), Value(QDate(2007, 5, 6)));
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(w.value(col).toInt64(), 0) << col;
    // Not a 1.x database: the reports keep their status.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Status FROM T_RAPORTY")).toInt64(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT IsRozliczPrzyrost FROM T_RAPORTY")).toInt64(), 0);
    const Recordset p = conn->query(QStringLiteral("SELECT IdPozKoryg, Aktywny FROM T_RAPORTY_POZYCJE"));
    EXPECT_EQ(p.value(0).toInt64(), 0);
    EXPECT_EQ(p.value(1).text(), QStringLiteral("1"));
}

TEST_F(BranchDb, ServiceCodesMoveOnceAndSupplyPeriodsAreMended)
{
    migrateUpTo(QStringLiteral("3.0.9"));
    // Each pair is a code and what it must become. 34.18 turns into 35.18 and stays there, 35.19
    // and 35.20 both go to 36.18, and an original 35.18 and 99.99 are kept.
    const std::pair<const char *, const char *> codes[] = {
        {"34.18", "35.18"}, {"35.19", "36.18"}, {"35.20", "36.18"}, {"36.20", "37.18"},
        {"37.21", "38.18"}, {"38.22", "40.18"}, {"35.18", "35.18"}, {"99.99", "99.99"},
    };
    for (const char *table : {"T_WNIOSKI_POZYCJE", "T_RAPORTY_POZYCJE", "T_PRZEDMIOTY"}) {
        for (const auto &[before, after] : codes)
            conn->execute(QStringLiteral("INSERT INTO %1 (KodSwiadczenia) VALUES (?)").arg(QLatin1String(table)),
                          {QString::fromLatin1(before)});
    }
    // '20079', whose month lacks its leading zero, must come out as '200709'; the two six-digit
    // periods stay as they are.
    conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI_POZYCJE (OkresVivediziradeOd) VALUES ('20079'), ('200709'), "
                                 "('200801')"));
    migrate();

    for (const char *table : {"T_WNIOSKI_POZYCJE", "T_RAPORTY_POZYCJE", "T_PRZEDMIOTY"}) {
        const Recordset rs = conn->query(
            QStringLiteral("SELECT KodSwiadczenia FROM %1 WHERE KodSwiadczenia IS NOT NULL ORDER BY Id")
                .arg(QLatin1String(table)));
        // The rows are read back in insertion order, so row i must hold the second code of pair i.
        ASSERT_EQ(rs.recordCount(), 8) << table;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rs.valueAt(i, 0).text(), QLatin1String(codes[i].second)) << table << " " << codes[i].first;
    }
    const Recordset periods = conn->query(QStringLiteral(
        "SELECT OkresVivediziradeOd FROM T_WNIOSKI_POZYCJE WHERE OkresVivediziradeOd IS NOT NULL ORDER BY Id"));
    ASSERT_EQ(periods.recordCount(), 3);
    EXPECT_EQ(periods.valueAt(0, 0).text(), QStringLiteral("200709"));
    EXPECT_EQ(periods.valueAt(1, 0).text(), QStringLiteral("200709"));
    EXPECT_EQ(periods.valueAt(2, 0).text(), QStringLiteral("200801"));
}

TEST_F(BranchDb, SequenceNumbersKeepTheirValueAsTwelveDigitDecimals)
{
    // At 3.2.0 LpWniosku takes a plain 123; after the later steps it must read back as a Decimal
    // of the same value.
    migrateUpTo(QStringLiteral("3.2.0"));
    conn->execute(QStringLiteral("INSERT INTO T_WNIOSKI (LpWniosku) VALUES (123)"));
    migrate();
    const Value lp = conn->scalar(QStringLiteral("SELECT LpWniosku FROM T_WNIOSKI"));
    EXPECT_EQ(lp.kind(), Value::Kind::Decimal);
    EXPECT_EQ(lp.toInt64(), 123);
    // 999999999999 is the largest twelve-digit whole number, and it must round-trip without loss.
    conn->execute(QStringLiteral("UPDATE T_WNIOSKI SET LpWniosku = ?"), {Value(Decimal(std::int64_t(999999999999)))});
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT LpWniosku FROM T_WNIOSKI")).toInt64(), 999999999999);
}

TEST_F(BranchDb, FailingStatementIsPassedOverAndItsStepRecorded)
{
    // Two codes that differ only in letter case stop the unique index of step 2.0.10.
    conn->execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod) VALUES ('A1'), ('a1')"));
    DBUpdate update;
    QString msg;
    // The unique index on Kod fails on 'A1' beside 'a1', yet the update reports success with no
    // message. The failure is kept only in failures(), the step is still recorded and the version
    // reaches 5.0.28.
    EXPECT_TRUE(update.UpdateLocalDB(msg));
    EXPECT_TRUE(msg.isEmpty());
    ASSERT_EQ(update.failures().size(), 1u);
    EXPECT_TRUE(update.failures()[0].sql.contains(QStringLiteral("UniqueKodPrzedmiot")));
    EXPECT_EQ(recordedSteps(), AllSteps);
    EXPECT_EQ(version(), QStringLiteral("5.0.28"));
    // Neither of the two clashing rows is dropped or deactivated.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM T_PRZEDMIOTY WHERE Aktywny = '1'")), 2);
}

TEST_F(BranchDb, OnlyAVersionBeginningWithOneResetsTheReportStatus)
{
    // A T_WERSJA made by hand with the version ' 1.0.0', leading space included, marks a 1.x
    // database.
    conn->execute(QStringLiteral("CREATE TABLE T_WERSJA (WersjaBazy NCHAR VARYING (50) NULL, "
                                 "WersjaProgramu NCHAR VARYING (50) NULL, Data NCHAR VARYING (50) NULL)"));
    conn->execute(QStringLiteral("INSERT INTO T_WERSJA VALUES(' 1.0.0', ' 1.0.0', '1900-01-01')"));
    conn->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresNumer) VALUES ('2008', '1')"));
    migrate();
    EXPECT_EQ(version(), QStringLiteral("5.0.28"));
    // In such a database the report's Status ends up null, unlike the 2.5.0 case above, where it
    // keeps 1.
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT Status FROM T_RAPORTY")).isNull());
}

TEST_F(BranchDb, WithoutAConnectionNothingRuns)
{
    Global::gDBConnection.reset();
    DBUpdate update;
    QString msg;
    EXPECT_FALSE(update.UpdateLocalDB(msg));
    EXPECT_TRUE(msg.isEmpty());
    // The fixture's own pointer `conn` still holds the database, so the absence of T_WERSJA shows
    // that no statement reached it.
    EXPECT_FALSE(conn->tableExists(QStringLiteral("T_WERSJA")));
}

// The start date of the newer report format follows the latest report month.
struct QrtekCase {
    std::vector<std::pair<int, int>> reports;  // year, month
    QDate expected;
};

class QrtekStart : public BranchDb, public ::testing::WithParamInterface<QrtekCase> {};

TEST_P(QrtekStart, IsTheMonthAfterTheLatestReport)
{
    // Reports are added at 3.2.9, before the step that fills IsKomunikatQRTEK and its start date.
    migrateUpTo(QStringLiteral("3.2.9"));
    conn->execute(QStringLiteral("INSERT INTO T_USTAWIENIA (OddzialJuv) VALUES (1)"));
    // Several types and corrections of one month count once.
    int n = 0;
    for (const auto &[year, month] : GetParam().reports) {
        conn->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, "
                                     "NumerDokumentu) VALUES (?, 'M', ?, ?, ?)"),
                      {QString::number(year), QString::number(month), QString(QChar(u"SNZK"[n % 4])), 1 + n % 2});
        ++n;
    }
    migrate();
    const Recordset s = conn->query(QStringLiteral("SELECT IsKomunikatQRTEK, DataOdKomunikatQRTEK FROM T_USTAWIENIA"));
    EXPECT_EQ(s.value(0).toInt64(), 1);
    EXPECT_EQ(s.value(1), Value(GetParam().expected));
}

// Without reports, or with none after September 2007, the start is 2007-10-01. With December 2007
// as the latest report it rolls over to 2008-01-01, and with March 2008 three times it is
// 2008-04-01.
INSTANTIATE_TEST_SUITE_P(
    ReportMonths, QrtekStart,
    ::testing::Values(QrtekCase{{}, QDate(2007, 10, 1)}, QrtekCase{{{2007, 5}}, QDate(2007, 10, 1)},
                      QrtekCase{{{2007, 9}}, QDate(2007, 10, 1)},
                      QrtekCase{{{2007, 9}, {2007, 12}, {2007, 10}}, QDate(2008, 1, 1)},
                      QrtekCase{{{2008, 3}, {2008, 3}, {2008, 3}, {2007, 11}}, QDate(2008, 4, 1)}));

}  // namespace
