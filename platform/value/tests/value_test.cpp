/*
 * Checks the day-number conversions and the Value variant against fixed tables. Date rows run in
 * both directions, so the forward and backward conversions must stay inverse on every row. The
 * Value tests cover kinds, the direct readers that never convert, the converting readers, the
 * Polish display text, exact equality and the sort order of compare().
 */
#include "platform/value/value.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// Builds exact decimals from text, so a literal such as 45356.588299 keeps its digits, which a
// double could not hold exactly.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

TEST(DayNumberTest, DatesAroundTheEpochAndLeapYears)
{
    struct Row {
        QDate date;
        std::int64_t day;
    };
    // Worked example for 1900-03-01: day 0 is 1899-12-30, so 1900-01-01 is day 2, and 31 days of
    // January plus 28 of February give 2 + 31 + 28 = 61.
    const Row rows[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1899, 12, 31), 1},
        {QDate(1900, 1, 1), 2},
        {QDate(1899, 12, 29), -1},
        {QDate(1900, 3, 1), 61},  // 1900 is no leap year here
        {QDate(2000, 2, 29), 36585},
        {QDate(2000, 3, 1), 36586},
        {QDate(2024, 2, 29), 45351},
        {QDate(2024, 3, 1), 45352},
        {QDate(1800, 1, 1), -36522},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DayNumber::fromDate(r.date), r.day) << r.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(DayNumber::toDate(r.day), r.date) << r.day;
    }
}

TEST(DayNumberTest, TimeAsFractionBothWays)
{
    struct Row {
        QDateTime dt;
        const char *number;
    };
    // Fractions are seconds over 86400, kept to six decimals. 14:07:09 is 50829 s, and 50829 /
    // 86400 = 0.5882986, which is stored as 0.588299. Going back, 0.588299 × 86400 = 50829.03,
    // which rounds to the same second.
    const Row rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), "0.5"},
        {QDateTime(QDate(1900, 1, 1), QTime(6, 0)), "2.25"},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), "-1.25"},  // time counts forward before day 0
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "45356.588299"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "45356.000012"},
        {QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), "45356.999988"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DayNumber::fromDateTime(r.dt), dec(r.number)) << r.number;
        EXPECT_EQ(DayNumber::toDateTime(dec(r.number)), r.dt) << r.number;
    }
    // Rounding to the nearest second carries into the next day.
    EXPECT_EQ(DayNumber::toDateTime(dec("1.9999999")), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // -0.5 truncates to day 0, and its fraction counts forward from midnight, so it gives the same
    // instant as 0.5.
    EXPECT_EQ(DayNumber::toDateTime(dec("-0.5")), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    // The whole part does not fit an int64, so the result is an invalid date-time rather than some
    // far day.
    EXPECT_FALSE(DayNumber::toDateTime(dec("100000000000000000000")).isValid());
}

TEST(ValueTest, KindsAndReaders)
{
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_TRUE(Value::null().isNull());
    EXPECT_TRUE(Value::missing().isMissing());
    EXPECT_TRUE(Value::missing().isNothing());
    EXPECT_FALSE(Value(QString()).isNothing());  // the empty text is a text
    EXPECT_EQ(Value("ab").kind(), Value::Kind::Text);
    EXPECT_EQ(Value(5).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(true).kind(), Value::Kind::Boolean);
    EXPECT_EQ(Value(QDate(2024, 1, 2)).kind(), Value::Kind::Date);
    // fromRaw counts ten-thousandths, as the display rows below show: 125000 gives 12,5.
    EXPECT_TRUE(Value(Currency::fromRaw(1)).isNumeric());
    EXPECT_FALSE(Value(true).isNumeric());

    EXPECT_EQ(Value("12").integer(), 0);  // no conversion through the direct readers
    EXPECT_EQ(Value(7).text(), QString());
    EXPECT_EQ(Value(true).toDecimal(), Decimal(-1));
    EXPECT_EQ(Value(false).toDecimal(), Decimal(0));
    // 1900-01-01 is day 2, and 18:00 is 0.75 of a day, giving 2.75.
    EXPECT_EQ(Value(QDateTime(QDate(1900, 1, 1), QTime(18, 0))).toDecimal(), dec("2.75"));
    // Raw -19999 is -1.9999, and toInt64 truncates it toward zero to -1.
    EXPECT_EQ(Value(Currency::fromRaw(-19999)).toInt64(), -1);
    EXPECT_EQ(Value(dec("99999999999999999999")).toInt64(), std::nullopt);
    EXPECT_EQ(Value("12").toDecimal(), std::nullopt);
    EXPECT_EQ(Value::null().toDecimal(), std::nullopt);
}

TEST(ValueTest, DisplayStringUnderPolishLocale)
{
    struct Row {
        Value value;
        const char *text;
    };
    // Trailing zeros are dropped and no grouping is added. A date shows its time only when hours,
    // minutes or seconds are not all zero.
    const Row rows[] = {
        {Value(), ""},
        {Value::null(), ""},
        {Value::missing(), ""},
        {Value(" a\tb "), " a\tb "},
        {Value(-1234567), "-1234567"},
        {Value(Currency::fromRaw(125000)), "12,5"},
        {Value(Currency::fromRaw(-1)), "-0,0001"},
        {Value(Currency::fromRaw(10000000)), "1000"},
        {Value(dec("1234.50")), "1234,5"},
        {Value(dec("-0.75")), "-0,75"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(QDate(2024, 3, 5)), "2024-03-05"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "2024-03-05 14:07:09"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))), "2024-03-05 00:00:01"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.value.toDisplayString(), QString::fromUtf8(r.text)) << r.text;
}

TEST(ValueTest, EqualityIsKindAndContent)
{
    // An Integer never equals a Decimal because the kinds differ. A QDate is stored as midnight,
    // so it equals the same day at 00:00.
    EXPECT_EQ(Value(dec("1.10")), Value(dec("1.1")));
    EXPECT_NE(Value(1), Value(dec("1")));
    EXPECT_NE(Value(), Value::null());
    EXPECT_NE(Value("a"), Value("A"));
    EXPECT_EQ(Value(QDate(2024, 1, 2)), Value(QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
}

TEST(ValueTest, CompareSortsPolishAndAcrossNumberKinds)
{
    std::vector<Value> names = {Value("Żak"), Value("zając"), Value("Łukasz"), Value("lis"),
                                Value("Ćma"), Value("cis"), Value("Świt"), Value("sowa"), Value::null()};
    // Null sorts first because compare ranks nothing below every other kind. The texts then follow
    // the Polish collation regardless of case.
    std::sort(names.begin(), names.end(), [](const Value &a, const Value &b) { return Value::compare(a, b) < 0; });
    QStringList sorted;
    for (const Value &v : names)
        sorted << v.toDisplayString();
    EXPECT_EQ(sorted, (QStringList{"", "cis", "Ćma", "lis", "Łukasz", "sowa", "Świt", "zając", "Żak"}));

    EXPECT_EQ(Value::compare(Value("abc"), Value("ABC")), 0);
    // Numbers of different kinds compare by value: Integer 2 against raw 20000, which is 2.0000,
    // gives 0.
    EXPECT_EQ(Value::compare(Value(2), Value(Currency::fromRaw(20000))), 0);
    EXPECT_LT(Value::compare(Value(dec("1.99")), Value(2)), 0);
    EXPECT_GT(Value::compare(Value(Currency::fromRaw(-1)), Value(-1)), 0);
    EXPECT_LT(Value::compare(Value(QDate(2024, 1, 2)), Value(QDateTime(QDate(2024, 1, 2), QTime(0, 0, 1)))), 0);
    EXPECT_LT(Value::compare(Value::missing(), Value(-5)), 0);
    // Empty and null share the lowest rank and compare equal here, although operator== tells them
    // apart.
    EXPECT_EQ(Value::compare(Value(), Value::null()), 0);
}

}  // namespace
