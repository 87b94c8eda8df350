#pragma once
// The one clock of processor time: what the calling thread has spent on a core. Work of
// other processes on a busy machine does not add to it, nor does waiting on the disk, so
// a path and a floor timed by it in the same thread compare fairly under load.
namespace cputime {

// CPU time of the calling thread so far, in seconds (user and system time alike).
double threadSeconds();

}  // namespace cputime
