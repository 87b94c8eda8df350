#include "testsupport/resourcechecks.h"
#include "platform/core/cputime.h"

namespace testsupport {

double threadCpuMs() { return cputime::threadSeconds() * 1e3; }

double threadCpuMsOf(const std::function<void()> &work)
{
    const double start = threadCpuMs();
    work();
    return threadCpuMs() - start;
}

::testing::AssertionResult noStallBeside(double hostileMs, double benignMs)
{
    const double limit = 10 * benignMs + 1000;
    if (hostileMs <= limit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "took " << hostileMs << " ms of CPU, over " << limit
                                         << " ms (ten times the " << benignMs
                                         << " ms of an ordinary input of its size, and a second)";
}

}  // namespace testsupport
