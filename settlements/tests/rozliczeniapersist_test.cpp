/*
 * Checks the date of the latest generated report: the first day of the latest month found in
 * T_RAPORTY, read through the global connection while the fixture's migrated database lives. With
 * no reports the answer is 1 September 2007, and months are compared as numbers although stored as
 * text. A failed read returns false and keeps the given date. It writes the method's name and the
 * engine's text to Error.Log, and gives the user only a Polish message closed in brackets.
 */
#include "platform/core/datafolder.h"
#include "schema/testing/migrateddb.h"
#include "settlements/lists/rozliczeniapersist.h"
#include "shell/global.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

class LatestReport : public ::testing::Test {
protected:
    void addReport(const char *year, const char *month)
    {
        Global::gDBConnection->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresTyp, OkresNumer) "
                                                      "VALUES (?, 'M', ?)"),
                                       {QString::fromLatin1(year), QString::fromLatin1(month)});
    }

    schematesting::MigratedDb migrated;
};

TEST_F(LatestReport, IsTheFirstDayOfTheLatestMonthOfAnyReport)
{
    struct Case {
        std::vector<std::pair<const char *, const char *>> reports;
        QDate expected;
    };
    const Case cases[] = {
        {{}, QDate(2007, 9, 1)},
        {{{"2006", "2"}}, QDate(2006, 2, 1)},
        // Months are text without a leading zero: "9" must not beat "12".
        {{{"2007", "9"}, {"2007", "12"}}, QDate(2007, 12, 1)},
        {{{"2007", "12"}, {"2008", "1"}, {"2008", "1"}}, QDate(2008, 1, 1)},
    };
    for (const Case &c : cases) {
        // The fixture's database lasts the whole test, so each case starts by emptying the table;
        // a month written twice changes nothing.
        Global::gDBConnection->execute(QStringLiteral("DELETE FROM T_RAPORTY"));
        for (const auto &[year, month] : c.reports)
            addReport(year, month);
        QDate date;
        // A non-empty start shows that a successful read clears the message.
        QString msg = QStringLiteral("stary");
        EXPECT_TRUE(RozliczeniaPersist().PobranieDatyOstatnioWygenerowanegoRozliczenia(date, msg));
        EXPECT_EQ(date, c.expected);
        EXPECT_TRUE(msg.isEmpty());
    }
}

TEST_F(LatestReport, FailureIsLoggedAndLeavesTheDate)
{
    Global::gDBConnection->execute(QStringLiteral("DROP TABLE T_RAPORTY"));
    // Preset so the test can see the failed read leave it untouched.
    QDate date(2001, 1, 1);
    QString msg;
    EXPECT_FALSE(RozliczeniaPersist().PobranieDatyOstatnioWygenerowanegoRozliczenia(date, msg));
    EXPECT_EQ(date, QDate(2001, 1, 1));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas sprawdzania rozliczeń!\r\n[")));
    EXPECT_TRUE(msg.endsWith(QLatin1Char(']')));
    // The engine's own words are for the log; the user reads the reason in Polish.
    EXPECT_FALSE(msg.contains(QStringLiteral("no such table"))) << msg.toStdString();
    // The log file sits in the data folder and holds the engine's own text that the message leaves
    // out.
    QFile log(DataFolder::file(QStringLiteral("Error.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("RozliczeniaPersist.PobranieDatyOstatnioWygenerowanegoRozliczenia"));
    EXPECT_TRUE(logged.contains("no such table"));
}

}  // namespace
