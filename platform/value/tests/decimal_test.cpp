/*
 * Table-driven tests of Decimal: parsing and the stored text, half-to-even and away-from-zero
 * rounding, fixed formatting, exact arithmetic, ordering across scales, division rounding, and the
 * int64 and double conversions. The dec helper parses test literals, and the PrintTo overload lets
 * GoogleTest show a Decimal as its text in failure messages.
 */
#include "platform/value/decimal.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

// Readable failure output.
void PrintTo(const Decimal &d, std::ostream *os)
{
    *os << d.toString().toStdString();
}

namespace {

// Records a failed parse as a test failure but still returns zero, so the calling test runs on and
// reports every bad row.
Decimal dec(const char *text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

TEST(DecimalParse, TableOfTexts)
{
    struct Row {
        const char *text;
        bool ok;
        const char *stored;  // toString() of the parsed number
    };
    // stored shows that the scale is kept as written: 007.10 keeps two places, while a trailing
    // point or -0 gives scale 0 and no sign.
    const Row rows[] = {
        {"12", true, "12"},
        {"-0.50", true, "-0.50"},
        {".5", true, "0.5"},
        {"-.5", true, "-0.5"},
        {"5.", true, "5"},
        {"007.10", true, "7.10"},
        {"-0", true, "0"},
        {"0.0000000000000000000000000001", true, "0.0000000000000000000000000001"},
        // places beyond the 28th are rounded half to even
        {"0.00000000000000000000000000015", true, "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", true, "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000250001", true, "0.0000000000000000000000000003"},
        {"170141183460469231731687303715884105727", true, "170141183460469231731687303715884105727"},
        {"170141183460469231731687303715884105728", false, nullptr},  // one past the mantissa
        {"", false, nullptr},
        {"-", false, nullptr},
        {".", false, nullptr},
        {"1.2.3", false, nullptr},
        {"12,5", false, nullptr},
        {" 12", false, nullptr},
        {"+1", false, nullptr},
        {"1e5", false, nullptr},
        {"--1", false, nullptr},
    };
    for (const Row &r : rows) {
        const auto d = Decimal::parse(QString::fromLatin1(r.text));
        // ASSERT ends the test at the first row whose success differs, so stored is never compared
        // against a failed parse.
        ASSERT_EQ(d.has_value(), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(r.stored)) << r.text;
        }
    }
}

TEST(DecimalRounding, HalfEvenAndAwayFromZero)
{
    struct Row {
        const char *in;
        int places;
        const char *even;
        const char *away;
    };
    const Row rows[] = {
        {"2.345", 2, "2.34", "2.35"},
        {"2.355", 2, "2.36", "2.36"},
        {"-2.345", 2, "-2.34", "-2.35"},
        {"-2.355", 2, "-2.36", "-2.36"},
        {"2.3451", 2, "2.35", "2.35"},
        {"-0.005", 2, "0.00", "-0.01"},
        {"0.5", 0, "0", "1"},
        {"1.5", 0, "2", "2"},
        {"-1.5", 0, "-2", "-2"},
        {"2.5", 0, "2", "3"},
        {"1.25", 4, "1.25", "1.25"},  // already fewer places: unchanged
    };
    for (const Row &r : rows) {
        // Compared with ==, which orders by value across scales, so only the value is checked and
        // not the scale of the result.
        EXPECT_EQ(dec(r.in).rounded(r.places), dec(r.even)) << r.in;
        EXPECT_EQ(dec(r.in).rounded(r.places, true), dec(r.away)) << r.in;
    }
    EXPECT_EQ(dec("-2.349").truncated(2).toString(), QStringLiteral("-2.34"));
}

TEST(DecimalFormat, ToFixedAndNormalized)
{
    struct Row {
        const char *in;
        int places;
        char sep;
        const char *out;
    };
    // -0.001 rounds to zero at two places and prints with no sign, while -0.015 is a tie that goes
    // to the even -0.02.
    const Row rows[] = {
        {"12.5", 2, ',', "12,50"},
        {"12", 2, '.', "12.00"},
        {"-0.001", 2, ',', "0,00"},
        {"-0.015", 2, '.', "-0.02"},
        {"0.125", 2, '.', "0.12"},
        {"1234567.891", 0, ',', "1234568"},
        {"-7", 3, ',', "-7,000"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(dec(r.in).toFixed(r.places, QLatin1Char(r.sep)), QString::fromLatin1(r.out)) << r.in;
    EXPECT_EQ(dec("12.5000").normalized().toString(), QStringLiteral("12.5"));
    EXPECT_EQ(dec("100").normalized().toString(), QStringLiteral("100"));
    EXPECT_EQ(dec("-3.10").abs().toString(), QStringLiteral("3.10"));
}

TEST(DecimalArithmetic, ExactSumsProductsAndOrder)
{
    // 0.1 + 0.2 is exact here, unlike in binary floating point.
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((dec("1.05") - dec("2.1")).toString(), QStringLiteral("-1.05"));
    // A product keeps the sum of the scales, 2 + 1, hence the trailing zero.
    EXPECT_EQ((dec("1.25") * dec("-0.2")).toString(), QStringLiteral("-0.250"));
    EXPECT_EQ(dec("1.10"), dec("1.1"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_GT(dec("0.0001"), Decimal());
    // Comparison across scales where aligning would overflow.
    EXPECT_GT(dec("100000000000000000000000000000000000000"), dec("0.0000000000000000000000000001"));
    EXPECT_LT(dec("-100000000000000000000000000000000000000"), dec("-0.5"));

    // Products beyond 28 places keep 28, rounded half to even; a product too wide for
    // the mantissa gives up places instead of wrapping.
    const Decimal third = *Decimal::divide(1, 3);
    // divide(1, 3) holds 28 threes. Its square has 56 places, which are rounded back to 28.
    EXPECT_EQ((third * third).toString(), QStringLiteral("0.1111111111111111111111111111"));
    const Decimal big = dec("12345678901234567890.123456789");
    // The exact square has 18 places but far more digits than the mantissa holds, so places are
    // dropped until it fits; only its whole part is compared.
    EXPECT_EQ((big * big).rounded(0), dec("152415787532388367504953515625361987875"));
    // Times ten, the whole part alone no longer fits, so there is no place left to give up:
    // multiply reports nullopt and the operator throws.
    EXPECT_FALSE(Decimal::multiply(big * big, dec("10")).has_value());
    EXPECT_THROW((void)(big * big * dec("10")), std::overflow_error);
    const Decimal max = dec("170141183460469231731687303715884105727");
    EXPECT_FALSE(Decimal::add(max, 1).has_value());
    // max - 0.5 is exact at scale 1 but too wide, so the dropped 5 is a tie and the even ...726 is
    // kept.
    EXPECT_EQ(*Decimal::add(max, dec("-0.5")), dec("170141183460469231731687303715884105726"));
}

TEST(DecimalArithmetic, DivisionRoundsHalfEven)
{
    struct Row {
        const char *a;
        const char *b;
        int places;
        const char *q;
    };
    const Row rows[] = {
        {"1", "4", 28, "0.25"},
        {"1", "8", 2, "0.12"},    // 0.125: tie to even
        {"3", "8", 2, "0.38"},    // 0.375: tie to even
        {"-1", "8", 2, "-0.12"},
        {"10", "4", 0, "2"},      // 2.5 to even
        {"2", "3", 4, "0.6667"},
        {"0.005", "0.01", 0, "0"},  // 0.5 to even
        {"1.5", "3", 0, "0"},       // 0.5 exactly: to even
        {"1.51", "3", 0, "1"},      // 0.50333...: the digits kept look like a tie, the remainder decides
        {"-1.51", "3", 0, "-1"},
        {"1.000000000000000000000000001", "1000", 27, "0.001"},
        {"1", "3", 28, "0.3333333333333333333333333333"},
        {"100000000000", "3", 28, "33333333333.333333333333333333333333333"},  // places give way to width
    };
    for (const Row &r : rows) {
        const auto q = Decimal::divide(dec(r.a), dec(r.b), r.places);
        ASSERT_TRUE(q.has_value()) << r.a << "/" << r.b;
        EXPECT_EQ(q->toString(), QString::fromLatin1(r.q)) << r.a << "/" << r.b;
    }
    EXPECT_FALSE(Decimal::divide(1, Decimal()).has_value());
    // Dividing by 0.1 adds one more whole digit than the mantissa holds, so the quotient fails.
    EXPECT_FALSE(Decimal::divide(dec("170141183460469231731687303715884105727"), dec("0.1")).has_value());
}

TEST(DecimalConversion, ToInt64TruncatesAndReportsOverflow)
{
    // toInt64 truncates toward zero, so -7.9 gives -7 and the .9 after INT64_MAX is dropped.
    EXPECT_EQ(dec("-7.9").toInt64(), -7);
    EXPECT_EQ(dec("9223372036854775807.9").toInt64(), INT64_MAX);
    EXPECT_FALSE(dec("9223372036854775808").toInt64().has_value());
    EXPECT_FALSE(dec("-9223372036854775809").toInt64().has_value());
    EXPECT_DOUBLE_EQ(dec("-12.25").toDouble(), -12.25);
}

}  // namespace
