#pragma once
// Checks of what a piece of work costs that hold on a machine busy with other work and
// under the sanitizers, while still catching a stall of minutes or a file held whole:
// time is this thread's CPU time, which other processes on the cores do not add to, set
// beside an ordinary input of the same size read in the same run (a sanitizer or a slow
// machine slows both alike); memory is what the process holds by the allocator's own
// count and by the resident pages of its file mappings, not its resident set, which the
// sanitizers' allocators inflate.
//
//   const double benign = testsupport::threadCpuMsOf([&] { read(ordinary); });
//   const double hostile = testsupport::threadCpuMsOf([&] { error = read(crafted); });
//   EXPECT_TRUE(testsupport::noStallBeside(hostile, benign));
#include <QtGlobal>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// The CPU time this thread has used so far, in milliseconds.
double threadCpuMs();
// The CPU time of this thread that `work` takes, in milliseconds.
double threadCpuMsOf(const std::function<void()> &work);

// Whether work that took `hostileMs` of CPU ran no longer than ten times what an ordinary
// input of the same size took (`benignMs`), and a second more: a parser that stalls on
// the input takes minutes, and a reader that refuses it at once takes less than the
// ordinary read.
::testing::AssertionResult noStallBeside(double hostileMs, double benignMs);

// What the process holds at a moment, in bytes.
struct Held {
    qint64 heap = 0;         // blocks in use, by the allocator's count (without what a sanitizer keeps back)
    qint64 mappedFiles = 0;  // resident pages of mapped files
};
Held heldNow();

// The most the process held over the samples taken, above what it held when made.
class HeldGrowth {
public:
    HeldGrowth() : m_start(heldNow()), m_peak(m_start) {}
    void sample();
    double heapMib() const { return double(m_peak.heap - m_start.heap) / (1024.0 * 1024.0); }
    double mappedFilesMib() const { return double(m_peak.mappedFiles - m_start.mappedFiles) / (1024.0 * 1024.0); }

private:
    Held m_start, m_peak;
};

}  // namespace testsupport
