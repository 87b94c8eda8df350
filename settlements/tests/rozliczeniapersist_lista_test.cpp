/*
 * Checks the list of one month's reports and the question whether reports of the older format
 * exist from a date on, each test on a fresh migrated database reached through the fixture's conn.
 * Load is expected to keep only the asked year and month (month "0" gives the whole year) and put
 * the newest first. It joins the confirmation weight, turns type and status codes into texts and
 * rounds amounts to two places. A failed load or question returns false with a Polish message
 * followed by the reason in brackets, and a failed load leaves the output recordset empty.
 */
#include "schema/testing/migrateddbtest.h"
#include "settlements/rozliczenia.h"
#include "settlements/rozliczeniapersist.h"
#include <gtest/gtest.h>

namespace {

class ReportListTest : public schematesting::MigratedDbTest {
protected:
    // Writes a monthly header with year and month as text and the same raw amount as both gross
    // and refund; the raw value has four decimal places, so 12345 is 1.2345.
    std::int64_t addReport(int rok, int miesiac, const char *rodzaj, int status, int przyrost, std::int64_t brutto = 0)
    {
        conn->execute(QStringLiteral("INSERT INTO T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RodzajWysylki, Status, "
                                     "IsRozliczPrzyrost, KwotaBrutto, RefundacjaJuv) VALUES (?, 'M', ?, ?, ?, ?, ?, ?)"),
                      {Value(QString::number(rok)), Value(QString::number(miesiac)), Value(rodzaj), Value(status),
                       Value(przyrost), Value(Currency::fromRaw(brutto)), Value(Currency::fromRaw(brutto))});
        return conn->lastInsertRowId();
    }
    QString msg;
};

TEST_F(ReportListTest, MonthListIsNewestFirstWithItsTexts)
{
    const std::int64_t older = addReport(2008, 12, "S", 0, 0, 12345);   // 1.2345 -> 1.23
    // The stored type " K" has a leading space and is still expected to show as Korekta.
    const std::int64_t newer = addReport(2008, 12, " K", 1, 1, 12250);  // 1.2250 -> 1.22 (half to even)
    // November and the next year's December fall outside 2008/12; November still counts when month
    // "0" asks for the whole year below.
    addReport(2008, 11, "S", 0, 0);
    addReport(2009, 12, "S", 0, 0);
    conn->execute(QStringLiteral("INSERT INTO T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga) "
                                 "VALUES (?, 1, 'Admin', 'O')"),
                  {Value(std::int64_t(older))});

    std::optional<Recordset> rs;
    // Newest first means the higher id of the two December reports comes first.
    ASSERT_TRUE(rozliczenia::Load(QStringLiteral("2008"), QStringLiteral("12"), rs, msg)) << msg.toStdString();
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->valueAt(0, rs->fieldIndex("Id")).toInt64(), newer);
    EXPECT_TRUE(rs->valueAt(0, rs->fieldIndex("Waga")).isNull());
    EXPECT_EQ(rs->valueAt(0, rs->fieldIndex("RodzajWysylki")).text(), "Korekta");
    EXPECT_EQ(rs->valueAt(0, rs->fieldIndex("Stat")).text(), "Zatwierdzony");
    EXPECT_EQ(rs->valueAt(0, rs->fieldIndex("Brutto")), Value(Currency::fromRaw(12200)));
    EXPECT_EQ(rs->valueAt(1, rs->fieldIndex("Waga")).text(), "O");
    EXPECT_EQ(rs->valueAt(1, rs->fieldIndex("RodzajWysylki")).text(), "Sprawozdanie");
    EXPECT_EQ(rs->valueAt(1, rs->fieldIndex("Stat")).text(), "W przygotowaniu");
    EXPECT_EQ(rs->valueAt(1, rs->fieldIndex("Refundacja")), Value(Currency::fromRaw(12300)));

    ASSERT_TRUE(rozliczenia::Load(QStringLiteral("2008"), QStringLiteral("0"), rs, msg));
    EXPECT_EQ(rs->recordCount(), 3);
    ASSERT_TRUE(rozliczenia::Load(QStringLiteral("2008"), QStringLiteral("10"), rs, msg));
    EXPECT_EQ(rs->recordCount(), 0);
}

TEST_F(ReportListTest, FailedListLeavesTheOutputAlone)
{
    conn->exec(QStringLiteral("DROP TABLE T_RAPORT_POTWIERDZENIE"));
    std::optional<Recordset> rs;
    // The load reads the dropped confirmation table for its weights, so it fails here.
    EXPECT_FALSE(rozliczenia::Load(QStringLiteral("2008"), QStringLiteral("1"), rs, msg));
    EXPECT_FALSE(rs.has_value());
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania listy rozliczeń!\r\n["))) << msg.toStdString();
}

TEST_F(ReportListTest, OlderFormatReportsFromAMonthOn)
{
    const QDateTime march(QDate(2008, 3, 1), QTime(0, 0));
    RozliczeniaPersist persist;
    addReport(2008, 2, "S", 1, 0);
    addReport(2008, 4, "S", 1, 1);  // incremental: never counts
    // February lies before March and the April report is incremental, so nothing counts; an answer
    // given without error leaves msg empty.
    EXPECT_FALSE(persist.IstniejaRozliczeniaPoDataRozlicz(march, msg));
    EXPECT_TRUE(msg.isEmpty());
    // A non-incremental report of March itself counts when asked from the first moment of March.
    addReport(2008, 3, "K", 0, 0);
    EXPECT_TRUE(persist.IstniejaRozliczeniaPoDataRozlicz(march, msg));
    // A later moment of March counts only the months after it.
    EXPECT_FALSE(persist.IstniejaRozliczeniaPoDataRozlicz(march.addSecs(3600), msg));
}

TEST_F(ReportListTest, FailedPeriodQuestionAnswersNoWithTheReason)
{
    conn->exec(QStringLiteral("DROP TABLE T_RAPORTY"));
    EXPECT_FALSE(RozliczeniaPersist().IstniejaRozliczeniaPoDataRozlicz(QDateTime(QDate(2008, 3, 1), QTime(0, 0)), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas sprawdzania rozliczeń!\r\n["))) << msg.toStdString();
}

}  // namespace
