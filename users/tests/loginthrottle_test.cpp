/*
 * Checks the default doubling wait and its cap. It also checks that the throttle counts failures,
 * starts afresh on success, and clamps a custom policy's negative waits.
 */
#include "users/loginthrottle.h"
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(LoginThrottle, GrowingDelayDoublesUpToItsCap)
{
    const struct {
        int failures;
        std::chrono::milliseconds wait;
    } cases[] = {{0, 0ms}, {1, 1s}, {2, 2s}, {3, 4s}, {4, 8s}, {5, 16s}, {6, 30s}, {7, 30s}, {1000, 30s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        EXPECT_EQ(LoginThrottle::growingDelay(c.failures), c.wait);
    }
}

TEST(LoginThrottle, CountsFailuresInARowAndStartsAfreshAfterSuccess)
{
    std::vector<int> asked;
    LoginThrottle t([&asked](int failures) {
        asked.push_back(failures);
        // The waits here: 1 gives -15 ms and 2 gives -5 ms, both clamped to 0; 3 gives 5 ms.
        return std::chrono::milliseconds(failures * 10 - 25);  // negative waits count as none
    });
    EXPECT_EQ(t.failed(), 0ms);
    EXPECT_EQ(t.failed(), 0ms);
    EXPECT_EQ(t.failed(), 5ms);
    EXPECT_EQ(t.failures(), 3);
    t.succeeded();
    EXPECT_EQ(t.failures(), 0);
    t.failed();
    // After succeeded, the policy is asked with 1 again.
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 1}));

    LoginThrottle byDefault;
    byDefault.failed();
    // With the default policy, the second failure waits 2 s.
    EXPECT_EQ(byDefault.failed(), 2s);
}
