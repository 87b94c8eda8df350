/*
 * Tests the current-period record okresBiezacyProps, OkresBiezacyPersist reading and writing the
 * T_OKRES_BIEZACY row, and the okresy month list with the okresProps reporting period. The record
 * tests need no database. The persist fixture puts a fresh baza.mdb with an empty T_OKRES_BIEZACY
 * into Global::gDBConnection, which OkresBiezacyPersist uses, and resets it afterwards. Load and
 * Save take the record by a reference to a shared pointer and create the record when it is null.
 * On failure they return false with a Polish message in msg, while the database's own words go to
 * Error.Log.
 */
#include "platform/core/datafolder.h"
#include "platform/db/connection.h"
#include "shell/global.h"
#include "shell/okresbiezacypersist.h"
#include "shell/okresbiezacyprops.h"
#include "shell/okresprops.h"
#include "shell/okresy.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// --- the current working period record

TEST(OkresBiezacyProps, WorkModeAndMonthBoundsFollowTheYear)
{
    // uiVersion is the work mode. As the cases show, it is 0 for years before 2008 and for an
    // empty year, and 1 from 2008 on.
    struct Case {
        int rok, miesiac, uiVersion;
        QDate od, doDnia;
    } cases[] = {
        {2007, 5, 0, QDate(2007, 5, 1), QDate(2007, 5, 31)},
        {2008, 1, 1, QDate(2008, 1, 1), QDate(2008, 1, 31)},
        {2012, 2, 1, QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {2013, 2, 1, QDate(2013, 2, 1), QDate(2013, 2, 28)},
        {2023, 12, 1, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {0, 0, 0, QDate(), QDate()},  // an empty period has no dates
    };
    // The 2012 and 2013 February rows check that the month end follows leap years, giving 29 and
    // then 28. Year 0 with month 0 gives invalid dates.
    for (const Case &c : cases) {
        // A fresh record for each case, so no value carries over between cases.
        okresBiezacyProps p;
        p.setRok(qint16(c.rok));
        p.setMiesiac(quint8(c.miesiac));
        EXPECT_EQ(p.UIVersion(), c.uiVersion) << c.rok;
        EXPECT_EQ(p.DataOd(), c.od) << c.rok << "-" << c.miesiac;
        EXPECT_EQ(p.DataDo(), c.doDnia) << c.rok << "-" << c.miesiac;
    }
}

TEST(OkresBiezacyProps, ValidRokKeepsTheWorkMode)
{
    const QString before = QStringLiteral("bez zmian");
    // ValidRok refuses a year on the other side of 2008 from the current year and fills msg.
    // Within the same mode it returns true and leaves msg untouched. A current year of 0 accepts
    // any year, here 1999.
    struct Case {
        int current, proposed;
        bool valid;
        const char *msgStart;  // nullptr: msg untouched
    } cases[] = {
        {2007, 2008, false, "Program jest obecnie w trybie pracy z przed roku 2008.\n"},
        {2007, 2007, true, nullptr},
        {0, 1999, true, nullptr},
        {2008, 2007, false, "Program jest obecnie w trybie pracy z roku 2008.\n"},
        {2008, 2008, true, nullptr},
        {2010, 2030, true, nullptr},
    };
    for (const Case &c : cases) {
        okresBiezacyProps p;
        p.setRok(qint16(c.current));
        // msg starts as a marker text, so an untouched msg can be told apart from one that was
        // overwritten.
        QString msg = before;
        EXPECT_EQ(p.ValidRok(qint16(c.proposed), msg), c.valid) << c.current << " -> " << c.proposed;
        if (c.msgStart) {
            EXPECT_TRUE(msg.startsWith(QString::fromUtf8(c.msgStart))) << msg.toStdString();
            // Both refusals end with the same closing sentence, whichever direction the change
            // went.
            EXPECT_TRUE(msg.endsWith(QStringLiteral("Tryb pracy można zmienić zmieniając rok w głównym oknie programu.")));
        } else {
            EXPECT_EQ(msg, before);
        }
    }
}

TEST(OkresBiezacyProps, CancelRestoresWhatBeginEditSaved)
{
    okresBiezacyProps p;
    p.setRok(2020);
    p.setMiesiac(3);
    // BeginEdit saves 2020/3, and Cancel drops the edits made after it.
    p.BeginEdit();
    p.setRok(2021);
    p.setMiesiac(11);
    p.Cancel();
    EXPECT_EQ(p.Rok(), 2020);
    EXPECT_EQ(p.Miesiac(), 3);

    okresBiezacyProps fresh;
    fresh.setRok(2022);
    fresh.setMiesiac(7);
    fresh.Cancel();  // nothing saved: back to the empty period
    EXPECT_EQ(fresh.Rok(), 0);
    EXPECT_EQ(fresh.Miesiac(), 0);
}

// --- reading and writing T_OKRES_BIEZACY

class OkresPersistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection goes into the global that OkresBiezacyPersist uses. The table starts with
        // no rows, so each test inserts the row it needs.
        Global::gDBConnection = db::Connection::open(DataFolder::file(QStringLiteral("baza.mdb")), QStringLiteral("k"), true);
        Global::gDBConnection->exec(QStringLiteral("CREATE TABLE T_OKRES_BIEZACY (Rok INTEGER, Miesiac TINYINT)"));
    }
    // Reset so the next test starts with no connection in the global.
    void TearDown() override { Global::gDBConnection.reset(); }
    void setRow(const Value &rok, const Value &miesiac)
    {
        Global::gDBConnection->execute(QStringLiteral("INSERT INTO T_OKRES_BIEZACY VALUES (?, ?)"), {rok, miesiac});
    }
    QString storedRows() const
    {
        // Joins every row as year/month, separated by commas. With no rows, group_concat yields
        // NULL, which the tests expect to read as an empty text. One row of 2025 and 12 gives
        // "2025/12".
        return Global::gDBConnection
            ->scalar(QStringLiteral("SELECT group_concat(Rok || '/' || Miesiac) FROM T_OKRES_BIEZACY"))
            .text();
    }
    QString errorLog() const
    {
        QFile f(DataFolder::file(QStringLiteral("Error.Log")));
        // A missing log reads as empty, so a test that expects entries fails on contains rather
        // than on the open.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    testsupport::TempDataFolder folder;
    OkresBiezacyPersist persist;
    // Starts non-empty so a test can see that a successful Load clears it.
    QString msg = QStringLiteral("stary");
};

TEST_F(OkresPersistTest, LoadReadsTheRowIntoANewRecord)
{
    // A NULL column loads as 0 on its own: a NULL month next to a year still keeps the year.
    struct Case {
        Value rok, miesiac;
        int expectedRok, expectedMiesiac;
    } cases[] = {
        {Value(2024), Value(5), 2024, 5},
        {Value::null(), Value::null(), 0, 0},
        {Value(2007), Value::null(), 2007, 0},
    };
    for (const Case &c : cases) {
        // The table is emptied first so Load sees only this case's row.
        Global::gDBConnection->exec(QStringLiteral("DELETE FROM T_OKRES_BIEZACY"));
        setRow(c.rok, c.miesiac);
        std::shared_ptr<okresBiezacyProps> p;
        // p starts null in each round, so Load must create the record and fill it.
        EXPECT_TRUE(persist.Load(p, msg));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Rok(), c.expectedRok);
        EXPECT_EQ(p->Miesiac(), c.expectedMiesiac);
        EXPECT_EQ(msg, QString());
    }
}

TEST_F(OkresPersistTest, EmptyTableLeavesTheRecordAndSaveStoresNothing)
{
    std::shared_ptr<okresBiezacyProps> p;
    // With no row, Load still succeeds, creates a record and leaves it empty, with work mode 0.
    EXPECT_TRUE(persist.Load(p, msg));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Rok(), 0);
    EXPECT_EQ(p->Miesiac(), 0);
    EXPECT_EQ(p->UIVersion(), 0);

    p->setRok(2019);
    EXPECT_TRUE(persist.Load(p, msg));  // keeps what the record held
    EXPECT_EQ(p->Rok(), 2019);
    // Save rewrites the existing row and adds none. With an empty table it stores nothing and
    // still returns true.
    EXPECT_TRUE(persist.Save(p, msg));
    EXPECT_EQ(storedRows(), QString());
}

TEST_F(OkresPersistTest, SaveWritesYearAndMonthBack)
{
    // One existing row, which Save overwrites instead of adding a second row.
    setRow(Value(2007), Value(1));
    auto p = std::make_shared<okresBiezacyProps>();
    p->setRok(2025);
    p->setMiesiac(12);
    EXPECT_TRUE(persist.Save(p, msg));
    EXPECT_EQ(msg, QString());
    EXPECT_EQ(storedRows(), QStringLiteral("2025/12"));

    std::shared_ptr<okresBiezacyProps> none;
    EXPECT_TRUE(persist.Save(none, msg));  // an empty record is made and stored
    ASSERT_NE(none, nullptr);
    // The new record is 0/0 and is written as it is.
    EXPECT_EQ(storedRows(), QStringLiteral("0/0"));
}

TEST_F(OkresPersistTest, FailuresAreLoggedAndReportedWithTheirReason)
{
    // Dropping the table makes both Load and Save fail inside their queries.
    Global::gDBConnection->exec(QStringLiteral("DROP TABLE T_OKRES_BIEZACY"));
    std::shared_ptr<okresBiezacyProps> p;
    EXPECT_FALSE(persist.Load(p, msg));
    EXPECT_NE(p, nullptr);  // made before the query, kept after the failure
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania informacji o okresie bieżącym!\n[")));
    // The user reads the reason in Polish; SQLite's words, naming the table, are logged.
    EXPECT_TRUE(msg.endsWith(QStringLiteral("[błąd bazy danych]"))) << msg.toStdString();

    // Save fails with its own heading. p is not null here because the failed Load created it.
    EXPECT_FALSE(persist.Save(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisu informacji o okresie bieżącym!\n[")));

    const QString log = errorLog();
    // Each method logs under its own location, made of the class name and the method name.
    EXPECT_TRUE(log.contains(QStringLiteral("Duzedaviva.OkresBiezacyPersist.Load"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Duzedaviva.OkresBiezacyPersist.Save"))) << log.toStdString();
    // SQLite's words come after the database they are about.
    EXPECT_TRUE(log.contains(QStringLiteral("błąd bazy danych (%1: no such table: T_OKRES_BIEZACY)")
                                 .arg(DataFolder::file(QStringLiteral("baza.mdb")))))
        << log.toStdString();
}

TEST_F(OkresPersistTest, ValueTheRecordCannotHoldIsAFailureAndChangesNothing)
{
    // The month 300 does not fit the record's quint8 month, so Load must fail on it.
    setRow(Value(2024), Value(300));
    auto p = std::make_shared<okresBiezacyProps>();
    p->setRok(2001);
    p->setMiesiac(4);
    EXPECT_FALSE(persist.Load(p, msg));
    // Neither the year nor the month changed, so the record was not half filled.
    EXPECT_EQ(p->Rok(), 2001);
    EXPECT_EQ(p->Miesiac(), 4);
    // The message names the column whose value could not be held.
    EXPECT_TRUE(msg.contains(QStringLiteral("Miesiac")));
}

TEST_F(OkresPersistTest, NoConnectionIsAFailure)
{
    // With no connection at all, Load returns false with its usual heading.
    Global::gDBConnection.reset();
    std::shared_ptr<okresBiezacyProps> p;
    EXPECT_FALSE(persist.Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania informacji o okresie bieżącym!")));
}

// --- the months list and the reporting period

TEST(Okresy, LoadGivesTheMonthsWithOrWithoutTheEmptyRow)
{
    // With addEmpty, the list starts with a dashed row of Id 0, giving 13 rows. Without it, there
    // are 12 months with Ids 1 to 12.
    for (bool addEmpty : {true, false}) {
        Recordset rs;
        ASSERT_TRUE(okresy::Load(rs, addEmpty));
        ASSERT_EQ(rs.fieldCount(), 2);
        EXPECT_EQ(rs.fields()[0].name, QStringLiteral("Okres"));
        EXPECT_EQ(rs.fields()[0].type, FieldType::Text);
        EXPECT_EQ(rs.fields()[0].size, 15);
        EXPECT_EQ(rs.fields()[1].name, QStringLiteral("Id"));
        EXPECT_EQ(rs.fields()[1].type, FieldType::Integer);
        EXPECT_EQ(rs.recordCount(), addEmpty ? 13 : 12);

        QStringList names;
        int expectedId = addEmpty ? 0 : 1;
        // expectedId advances with each row, so the Ids must run in order without gaps.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++expectedId) {
            EXPECT_EQ(rs.value(QStringLiteral("Id")).toInt64(), expectedId);
            names << rs.value(QStringLiteral("Okres")).text();
        }
        EXPECT_EQ(names.join(QLatin1Char(',')),
                  QString(addEmpty ? QStringLiteral("----------,") : QString())
                      + QStringLiteral("Styczeń,Luty,Marzec,Kwiecień,Maj,Czerwiec,Lipiec,Sierpień,Wrzesień,"
                                       "Październik,Listopad,Grudzień"));
    }
}

TEST(Okresy, MonthNamesAndYearTest)
{
    // Ids outside 1 to 12, including 0, 13 and 255, give an empty name.
    const std::pair<int, const char *> names[] = {{10, "Październik"}, {1, "Styczeń"}, {12, "Grudzień"},
                                                  {0, ""}, {13, ""}, {255, ""}};
    for (const auto &[id, name] : names)
        EXPECT_EQ(okresy::GetOkresName(quint8(id)), QString::fromUtf8(name)) << id;

    // A blank year, spaces included, is valid, and spaces around a number are ignored. The range
    // is 1790 to 2099 inclusive, and text that is not a number is refused.
    const std::pair<const char *, bool> years[] = {{"", true},      {"   ", true},   {"1790", true}, {"2099", true},
                                                   {" 2024 ", true}, {"1789", false}, {"2100", false}, {"abc", false}};
    for (const auto &[text, valid] : years)
        EXPECT_EQ(okresy::ValidRok(QString::fromUtf8(text)), valid) << '"' << text << '"';
}

TEST(OkresProps, NewPeriodCoversTheCurrentYear)
{
    // A new okresProps holds the current year as text and month 0, which spans the whole year.
    okresProps p;
    const int year = QDate::currentDate().year();
    EXPECT_EQ(p.Rok(), QString::number(year));
    EXPECT_EQ(p.Miesiac(), 0);
    EXPECT_EQ(p.DataOd(), QDate(year, 1, 1));
    EXPECT_EQ(p.DataDo(), QDate(year, 12, 31));
}

TEST(OkresProps, BoundsOfYearMonthAndNoYear)
{
    // Month 0 spans the whole year, and a month from 1 to 12 spans that month. A blank year spans
    // 1790-01-01 to 2099-12-31 whatever the month. A year that is not a number gives invalid
    // dates.
    struct Case {
        const char *rok;
        int miesiac;
        QDate od, doDnia;
    } cases[] = {
        {"2024", 0, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"2024", 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"2023", 12, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {"", 5, QDate(1790, 1, 1), QDate(2099, 12, 31)},
        {"  ", 0, QDate(1790, 1, 1), QDate(2099, 12, 31)},
        {"abc", 1, QDate(), QDate()},  // not a year: no dates
    };
    for (const Case &c : cases) {
        okresProps p;
        p.setRok(QString::fromUtf8(c.rok));
        p.setMiesiac(quint8(c.miesiac));
        EXPECT_EQ(p.DataOd(), c.od) << c.rok << "/" << c.miesiac;
        EXPECT_EQ(p.DataDo(), c.doDnia) << c.rok << "/" << c.miesiac;
    }
}

}  // namespace
