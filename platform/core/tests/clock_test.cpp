/*
 * Checks that a dzclock::Pin fixes now() and today() while it lives, that a nested Pin hides the
 * outer one only for its own scope, and that unpinned now() reads the real clock.
 */
#include "platform/core/clock.h"
#include <gtest/gtest.h>

TEST(Clock, PinnedTimeHoldsUntilTheGuardEndsAndNests)
{
    const QDateTime outer(QDate(2024, 1, 31), QTime(23, 59, 59));
    const QDateTime inner(QDate(2025, 6, 1), QTime(0, 0, 0));
    {
        dzclock::Pin a(outer);
        EXPECT_EQ(dzclock::now(), outer);
        EXPECT_EQ(dzclock::today(), QDate(2024, 1, 31));
        {
            dzclock::Pin b(inner);
            EXPECT_EQ(dzclock::now(), inner);
        }
        EXPECT_EQ(dzclock::now(), outer);
    }
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime t = dzclock::now();
    EXPECT_GE(t, before);
    EXPECT_LE(t, QDateTime::currentDateTime());
}
