#pragma once
// The main of a benchmark over a branch database: a temporary data folder for the run (its
// settings and error log too), the set-up in it, the benchmarks, and a failed exit when the
// set-up fails or a benchmark found its budget broken.
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace benchmain {

// How much room a run gives each time budget and ratio: 1 by hand; CTest sets
// DZ_BENCH_ALLOWANCE (see bench/CMakeLists.txt) because it runs the benchmarks after the
// whole suite, when fresh memory costs the process more than on a quiet machine.
inline double allowance()
{
    bool ok = false;
    const double a = qEnvironmentVariable("DZ_BENCH_ALLOWANCE").toDouble(&ok);
    return ok && a >= 1.0 ? a : 1.0;
}

// A run under CTest (DZ_BENCH_ALLOWANCE set): the machine may be loaded far beyond its
// cores, so wall-clock budgets of a single path say nothing there; ratios to a floor
// measured beside the path do.
inline bool underCTest() { return allowance() > 1.0; }

// CPU time of the calling thread in seconds: what other work on a busy machine takes
// does not count, waiting on the disk does not either.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The middle of the runs (the upper middle of an even count); 0 when there are none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of the ratios of runs taken in pairs, path beside floor: load that falls on
// one pair falls on both of its sides.
inline double pairedRatio(const std::vector<double> &path, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < path.size() && i < floor.size(); ++i)
        ratios.push_back(floor[i] > 0 ? path[i] / floor[i] : 0);
    return median(ratios);
}

// The most a paired ratio to the floor may be: the goal by hand; under CTest also no more
// than half as much again as the ratio the path shows today (`usual`), so that a path made
// twice as slow fails there even when its goal has room, while load (which moves the
// median of paired ratios far less) does not.
inline double ratioBound(double goal, double usual)
{
    return underCTest() ? std::min(goal * allowance(), usual * 1.5) : goal;
}

inline int runInTemporaryFolder(int argc, char **argv, const std::function<bool(const QDir &folder)> &prepare,
                                const char *whatFailed, const bool *budgetBroken = nullptr)
{
    dzclock::keepLocalZone();  // as the program does
    heap::keepFreedMemory();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    if (!prepare(QDir(dir.path()))) {
        std::fprintf(stderr, "cannot make %s\n", whatFailed);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Global::gDBConnection.reset();
    return budgetBroken && *budgetBroken ? 1 : 0;
}

}  // namespace benchmain
