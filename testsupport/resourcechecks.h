#pragma once
// The CPU time of a piece of work, for a test that prints what its cases cost beside an
// ordinary input, for a reader by hand; a test asserts no time figure.
//
//   std::printf("%9.0f ms\n", testsupport::threadCpuMsOf([&] { error = read(crafted); }));
#include <functional>

namespace testsupport {

// The CPU time this thread has used so far, in milliseconds.
double threadCpuMs();
// The CPU time of this thread that `work` takes, in milliseconds.
double threadCpuMsOf(const std::function<void()> &work);

}  // namespace testsupport
