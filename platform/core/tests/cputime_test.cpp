#include "platform/core/cputime.h"
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace {

// The processor time of a thread by its own clock, as the system keeps it for that thread
// alone, in seconds.
double cpuClockOf(pthread_t thread)
{
    clockid_t clock{};
    EXPECT_EQ(pthread_getcpuclockid(thread, &clock), 0);
    timespec t{};
    EXPECT_EQ(clock_gettime(clock, &t), 0);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// threadSeconds() read between two readings of the calling thread's own clock falls between
// them, each reading no less than the one before.
void expectTheCallingThreadsClock()
{
    const pthread_t self = pthread_self();
    const double before = cpuClockOf(self);
    const double first = cputime::threadSeconds();
    const double between = cpuClockOf(self);
    const double second = cputime::threadSeconds();
    const double after = cpuClockOf(self);
    EXPECT_LE(before, first);
    EXPECT_LE(first, between);
    EXPECT_LE(between, second);
    EXPECT_LE(second, after);
}

}  // namespace

// The clock is the calling thread's own: in a thread that has spent processor time and in
// one that waited for it, it reads what the system counts for that thread, not for the
// process (which holds the other's time too) nor the time of day.
TEST(CpuTime, IsTheCallingThreadsOwnClock)
{
    std::thread worker([] {
        // Work for a while by this thread's clock: the process's clock then runs far ahead
        // of the waiting thread's, which reads it only microseconds apart.
        const double start = cpuClockOf(pthread_self());
        volatile unsigned x = 1;
        while (cpuClockOf(pthread_self()) - start < 0.05)
            for (int i = 0; i < 10000; ++i)
                x = x * 1664525u + 1013904223u;
        expectTheCallingThreadsClock();
    });
    worker.join();
    expectTheCallingThreadsClock();
}
