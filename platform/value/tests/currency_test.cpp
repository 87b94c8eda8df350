#include "platform/value/currency.h"

#include <gtest/gtest.h>

namespace {

TEST(CurrencyRounding, TwoPlacesHalfToEven)
{
    struct Row {
        std::int64_t raw;
        std::int64_t rounded2;
        const char *text2;
    };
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
    EXPECT_FALSE(Currency::parse(QStringLiteral("922337203685477.5808")).has_value());
    EXPECT_EQ(Currency::parse(QStringLiteral("922337203685477.5807"))->raw(), INT64_MAX);
    EXPECT_EQ(Currency::fromWhole(-3).toDecimal(), Decimal(-3));

    // 0.3333 * 1.5 = 0.49995 -> 0.5000 (to even); 3 * 0.00005 = 0.00015 -> 0.0002
    EXPECT_EQ(Currency::fromRaw(3333).times(*Decimal::parse(QStringLiteral("1.5"))).raw(), 5000);
    EXPECT_EQ(Currency::fromRaw(3).times(*Decimal::parse(QStringLiteral("0.5"))).raw(), 2);
    EXPECT_EQ(Currency::fromRaw(5).times(*Decimal::parse(QStringLiteral("0.5"))).raw(), 2);
    EXPECT_THROW((void)Currency::fromRaw(INT64_MAX).times(2), std::overflow_error);
    EXPECT_EQ((Currency::fromRaw(5) - Currency::fromRaw(7)).raw(), -2);
}

}  // namespace
