/*
 * Tests Currency, a fixed-point amount whose raw value counts ten-thousandths, as the expected
 * values show (12.5 is raw 125000). It checks half-to-even rounding to two and to zero places with
 * the two-place text, parsing and products that round at the fourth place, and arithmetic that
 * throws std::overflow_error rather than wrapping when a result leaves the int64 range.
 */
#include "platform/value/currency.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

TEST(CurrencyRounding, TwoPlacesHalfToEven)
{
    struct Row {
        std::int64_t raw;
        std::int64_t rounded2;
        const char *text2;
    };
    // Each row gives a raw value, the expected raw value after roundedTo2 and its two-place text;
    // -0.005 rounds to zero and prints as 0.00 with no sign.
    const Row rows[] = {
        {12345, 12300, "1.23"},    // 1.2345 -> below the half
        {12350, 12400, "1.24"},    // 1.235 -> even 4
        {12250, 12200, "1.22"},    // 1.225 -> even 2
        {12251, 12300, "1.23"},
        {-12350, -12400, "-1.24"},  // negative halves to even too
        {-12250, -12200, "-1.22"},
        {-50, 0, "0.00"},           // -0.005 -> 0
        {-150, -200, "-0.02"},
        {0, 0, "0.00"},
        {10000000, 10000000, "1000.00"},
    };
    for (const Row &r : rows) {
        const Currency c = Currency::fromRaw(r.raw);
        EXPECT_EQ(c.roundedTo2().raw(), r.rounded2) << r.raw;
        EXPECT_EQ(c.toString2(), QString::fromLatin1(r.text2)) << r.raw;
    }
    // At zero places 2.5 goes to 2 and 3.5 goes to 4, the even neighbours.
    EXPECT_EQ(Currency::fromRaw(25000).rounded(0).raw(), 20000);
    EXPECT_EQ(Currency::fromRaw(35000).rounded(0).raw(), 40000);
}

TEST(CurrencyConversion, ParseFromDecimalAndProducts)
{
    EXPECT_EQ(Currency::parse(QStringLiteral("12.5"))->raw(), 125000);
    EXPECT_EQ(Currency::parse(QStringLiteral("-0.0001"))->raw(), -1);
    EXPECT_EQ(Currency::parse(QStringLiteral("0.00005"))->raw(), 0);  // fifth place: to even
    EXPECT_EQ(Currency::parse(QStringLiteral("0.00015"))->raw(), 2);
    EXPECT_FALSE(Currency::parse(QStringLiteral("12,5")).has_value());
    // One raw unit past INT64_MAX fails to parse, while INT64_MAX itself parses exactly.
    EXPECT_FALSE(Currency::parse(QStringLiteral("922337203685477.5808")).has_value());
    EXPECT_EQ(Currency::parse(QStringLiteral("922337203685477.5807"))->raw(), INT64_MAX);
    EXPECT_EQ(Currency::fromWhole(-3).toDecimal(), Decimal(-3));

    // 0.3333 * 1.5 = 0.49995 -> 0.5000 (to even); 3 * 0.00005 = 0.00015 -> 0.0002
    EXPECT_EQ(Currency::fromRaw(3333).times(*Decimal::parse(QStringLiteral("1.5"))).raw(), 5000);
    // Raw 3 times 0.5 is 1.5 raw units and raw 5 times 0.5 is 2.5; both ties round to the even 2.
    EXPECT_EQ(Currency::fromRaw(3).times(*Decimal::parse(QStringLiteral("0.5"))).raw(), 2);
    EXPECT_EQ(Currency::fromRaw(5).times(*Decimal::parse(QStringLiteral("0.5"))).raw(), 2);
    EXPECT_THROW((void)Currency::fromRaw(INT64_MAX).times(2), std::overflow_error);
    EXPECT_EQ((Currency::fromRaw(5) - Currency::fromRaw(7)).raw(), -2);
}

}  // namespace

// Sums of amounts that each fit but together do not must fail, never wrap round to a
// large amount of the other sign.
TEST(CurrencyArithmetic, LeavingTheRangeThrowsInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(INT64_MAX);
    const Currency min = Currency::fromRaw(INT64_MIN);
    const Currency big = Currency::fromWhole(900'000'000'000'000);  // 9e14, each in range
    // Whole passes c.a.raw() to fromWhole as a whole number. 922337203685478 in ten-thousandths
    // exceeds INT64_MAX, while -922337203685477 just fits.
    enum Op { Plus, Minus, PlusAssign, MinusAssign, Negate, Whole };
    struct Case {
        const char *what;
        Op op;
        Currency a, b;
        std::optional<std::int64_t> raw;  // nullopt: leaves the range
    };
    // Negating INT64_MIN has no int64 counterpart, so both 0 - min and -min must throw; max + min
    // is -1, since the range is one larger on the negative side.
    const Case cases[] = {
        {"9e14 + 9e14", Plus, big, big, std::nullopt},
        {"max + 1", Plus, max, Currency::fromRaw(1), std::nullopt},
        {"min + -1", Plus, min, Currency::fromRaw(-1), std::nullopt},
        {"max + min", Plus, max, min, -1},
        {"max + 0", Plus, max, Currency(), INT64_MAX},
        {"min - 1", Minus, min, Currency::fromRaw(1), std::nullopt},
        {"0 - min", Minus, Currency(), min, std::nullopt},
        {"-9e14 - 9e14", Minus, -big, big, std::nullopt},
        {"max - max", Minus, max, max, 0},
        {"9e14 += 9e14", PlusAssign, big, big, std::nullopt},
        {"1 += 2", PlusAssign, Currency::fromRaw(1), Currency::fromRaw(2), 3},
        {"min -= 1", MinusAssign, min, Currency::fromRaw(1), std::nullopt},
        {"-min", Negate, min, Currency(), std::nullopt},
        {"-max", Negate, max, Currency(), -INT64_MAX},
        {"whole 922337203685478", Whole, Currency::fromRaw(922'337'203'685'478), Currency(), std::nullopt},
        {"whole -922337203685477", Whole, Currency::fromRaw(-922'337'203'685'477), Currency(),
         -922'337'203'685'477 * Currency::Scale},
    };
    for (const Case &c : cases) {
        // Works on a copy r so the compound assignments leave the case untouched; the final return
        // only keeps every path of the lambda returning a value.
        const auto run = [&] {
            Currency r = c.a;
            switch (c.op) {
            case Plus: return c.a + c.b;
            case Minus: return c.a - c.b;
            case PlusAssign: return r += c.b;
            case MinusAssign: return r -= c.b;
            case Negate: return -c.a;
            case Whole: return Currency::fromWhole(c.a.raw());
            }
            return r;
        };
        // A set raw value is the expected result; nullopt means the operation must throw.
        if (c.raw)
            EXPECT_EQ(run().raw(), *c.raw) << c.what;
        else
            EXPECT_THROW(run(), std::overflow_error) << c.what;
    }
}
