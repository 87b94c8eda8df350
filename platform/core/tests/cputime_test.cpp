#include "platform/core/cputime.h"
#include <gtest/gtest.h>
#include <thread>

// The clock counts the calling thread alone: a thread that waits while another computes
// has spent next to nothing, the one that computes what it spent.
TEST(CpuTime, CountsTheCallingThreadAlone)
{
    double worked = 0;
    const double waitingStart = cputime::threadSeconds();
    std::thread worker([&worked] {
        const double start = cputime::threadSeconds();
        volatile unsigned x = 1;
        while (cputime::threadSeconds() - start < 0.2)
            for (int i = 0; i < 10000; ++i)
                x = x * 1664525u + 1013904223u;
        worked = cputime::threadSeconds() - start;
    });
    worker.join();
    const double waited = cputime::threadSeconds() - waitingStart;
    EXPECT_GE(worked, 0.2);
    EXPECT_LT(waited, worked / 4);
}
