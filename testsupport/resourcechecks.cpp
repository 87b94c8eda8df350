#include "testsupport/resourcechecks.h"
#include "platform/core/cputime.h"
#include <QFile>
#include <algorithm>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define DZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DZ_ASAN 1
#endif
#endif
#ifdef DZ_ASAN
// The allocator's own count of what is in use; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

Held heldNow()
{
    Held held;
#ifdef DZ_ASAN
    held.heap = qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    held.heap = qint64(m.uordblks + m.hblkhd);
#endif
    // Pages of mapped files, whether the file lives on a disk or in memory.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("RssFile:") || line.startsWith("RssShmem:"))
                held.mappedFiles += line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    return held;
}

void HeldGrowth::sample()
{
    const Held now = heldNow();
    m_peak.heap = std::max(m_peak.heap, now.heap);
    m_peak.mappedFiles = std::max(m_peak.mappedFiles, now.mappedFiles);
}

}  // namespace testsupport
