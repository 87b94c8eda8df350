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
