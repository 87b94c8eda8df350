#pragma once
// A check of what a piece of work costs that holds on a machine busy with other work and
// under the sanitizers, while still catching a stall of minutes: time is this thread's CPU
// time, which other processes on the cores do not add to, set beside an ordinary input of
// the same size read in the same run (a sanitizer or a slow machine slows both alike).
//
//   const double benign = testsupport::threadCpuMsOf([&] { read(ordinary); });
//   const double hostile = testsupport::threadCpuMsOf([&] { error = read(crafted); });
//   EXPECT_TRUE(testsupport::noStallBeside(hostile, benign));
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

}  // namespace testsupport
