/*
 * Measures thread CPU time in milliseconds: a callable's cost is the reading after it minus the
 * one before.
 */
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

}  // namespace testsupport
