/*
 * Reads the calling thread's CPU-time clock and joins its seconds and nanoseconds into one double.
 */
#include "platform/core/cputime.h"
#include <ctime>

namespace cputime {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace cputime
