/*
 * Checks the period arithmetic in wniosekOkresy without a database: how many periods a quantity
 * needs, where a waiting period ends for a unit letter and a count, and whether two month periods,
 * each written as a yyyymm start and a length, overlap.
 */
#include "orders/wniosekokresy.h"
#include <gtest/gtest.h>

namespace {

// Dereferences the parse result without a check, so only well-formed literals may be passed.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST(RulesOkresy, LiczbaOkresowRoundsHalvesToEvenBeforeDividing)
{
    struct Case {
        const char *ilosc;
        const char *sztuk;
        std::optional<int> okresy;
    } cases[] = {
        {"5", "2", 3},       // 4 \ 2 + 1
        {"2", "2", 1},       // equal to the allowance
        {"1", "2", 1},       // below it
        {"0", "2", 1},       // no quantity
        {"1.5", "1", 1},     // 0.5 rounds to 0
        {"3.5", "1", 3},     // 2.5 rounds to 2
        {"4.5", "1", 5},     // 3.5 rounds to 4
        {"7", "2.5", 4},     // 6 \ 2 (2.5 rounds to 2) + 1
        {"3", "0.4", std::nullopt},  // the allowance rounds to no piece
        {"3", "0", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ilosc) + " / " + c.sztuk);
        EXPECT_EQ(wniosekOkresy::LiczbaOkresow(d(c.ilosc), d(c.sztuk)), c.okresy);
    }
}

// From 2009-05-15, years and months land on the first day of the year or month reached, so R 2
// gives 2011-01-01 and M 18 gives 2010-11-01, while D 30 adds plain days. W and X compare equal to
// a null QDateTime, so they return a present null value, not an empty optional.
TEST(RulesOkresy, DataKoncaKarencjiByUnit)
{
    const QDateTime issued(QDate(2009, 5, 15), QTime(0, 0));
    struct Case {
        const char *unit;
        qint64 units;
        QDateTime end;
    } cases[] = {
        {"R", 2, QDateTime(QDate(2011, 1, 1), QTime(0, 0))},
        {"M", 6, QDateTime(QDate(2009, 11, 1), QTime(0, 0))},
        {"M", 18, QDateTime(QDate(2010, 11, 1), QTime(0, 0))},
        {"D", 30, QDateTime(QDate(2009, 6, 14), QTime(0, 0))},
        {"W", 3, QDateTime()},
        {"X", 3, QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(wniosekOkresy::DataKoncaKarencji(issued, QString::fromLatin1(c.unit), c.units), c.end);
    }
}

TEST(RulesOkresy, DataKoncaKarencjiKeepsTheTimeOnlyForDaysAndRefusesDatesOffTheCalendar)
{
    const QDateTime issued(QDate(2009, 1, 31), QTime(10, 30));
    EXPECT_EQ(wniosekOkresy::DataKoncaKarencji(issued, QStringLiteral("D"), 1), QDateTime(QDate(2009, 2, 1), QTime(10, 30)));
    EXPECT_EQ(wniosekOkresy::DataKoncaKarencji(issued, QStringLiteral("M"), 1), QDateTime(QDate(2009, 2, 1), QTime(0, 0)));
    // Counts that carry the date off the calendar give no value at all.
    EXPECT_FALSE(wniosekOkresy::DataKoncaKarencji(issued, QStringLiteral("R"), 9000).has_value());
    EXPECT_FALSE(wniosekOkresy::DataKoncaKarencji(issued, QStringLiteral("D"), 2'000'000'000).has_value());
}

// A period spans its start month and the months after it, up to its length. So 200801/3 covers
// January to March 2008: it meets 200803/2 in March but misses 200804/1. Malformed starts and zero
// lengths do not overlap in these cases.
TEST(RulesOkresy, PokrywajaSieOkresy)
{
    struct Case {
        const char *od1;
        int dl1;
        const char *od2;
        int dl2;
        bool overlap;
    } cases[] = {
        {"200801", 3, "200803", 2, true},   // the earlier period starts inside
        {"200801", 3, "200712", 2, true},   // it ends inside
        {"200801", 3, "200804", 1, false},  // it lies after
        {"200801", 3, "200710", 2, false},  // it lies before
        {"20081", 3, "200801", 1, false},   // five characters
        {"200801", 3, "2008-1", 1, false},  // not a month
        {"200801", 0, "200801", 1, false},  // a period of no month
        {"200802", 1, "200801", 3, true},   // the earlier period encloses it
        {"200802", 0, "200801", 3, false},  // enclosing an empty period
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.od1) + "/" + std::to_string(c.dl1) + " vs " + c.od2 + "/" + std::to_string(c.dl2));
        EXPECT_EQ(wniosekOkresy::PokrywajaSieOkresy(QString::fromLatin1(c.od1), c.dl1, QString::fromLatin1(c.od2), c.dl2),
                  c.overlap);
    }
}

}  // namespace
