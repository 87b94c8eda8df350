#include "platform/value/amount.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(AmountTest, RoundsToFourPlacesHalfToEvenAndRefusesWhatLeavesTheRange)
{
    struct Case {
        const char *number;
        std::int64_t raw;  // ten-thousandths
    };
    const Case cases[] = {
        {"12.34", 123400},
        {"0.00005", 0},
        {"0.00015", 2},
        {"-0.00025", -2},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
    };
    for (const Case &c : cases) {
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(c.number));
        ASSERT_TRUE(d) << c.number;
        EXPECT_EQ(amount::fromDecimal(*d).raw(), c.raw) << c.number;
    }
    // The last one leaves the range only by its rounding.
    for (const char *outside : {"922337203685477.5808", "100000000000000000000", "-922337203685477.58095"}) {
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(outside));
        ASSERT_TRUE(d) << outside;
        EXPECT_THROW(amount::fromDecimal(*d), std::overflow_error) << outside;
    }
}

}  // namespace

namespace {

// A received amount is held to a bound far above any real position and far enough below
// the money range that a month of positions cannot leave it when summed.
TEST(AmountTest, ReceivedAmountsKeepToTheirBound)
{
    const struct {
        const char *number;
        bool within;
    } cases[] = {
        {"0", true},
        {"12.34", true},
        {"99999999.9999", true},
        {"-99999999.9999", true},
        {"100000000", false},
        {"-100000000", false},
        {"900000000000000", false},
        {"922337203685477.5807", false},
    };
    for (const auto &c : cases) {
        const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(c.number));
        ASSERT_TRUE(d) << c.number;
        EXPECT_EQ(amount::withinReceivedBound(amount::fromDecimal(*d)), c.within) << c.number;
    }
    // A million positions at the bound still sum inside the range.
    Currency sum;
    for (int i = 0; i < 1'000'000; ++i)
        sum += amount::MaxReceived;
    EXPECT_EQ(sum.raw(), amount::MaxReceived.raw() * 1'000'000);
}

}  // namespace
