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

// The sizes a benchmark runs at, in times its base size: 1, 4 and 10 by hand; `--times=N`
// (or `--times N`, as the patients benchmark takes it) runs that one size alone, as CTest
// runs the base size. The option is taken out of the arguments, so Google Benchmark never
// sees it. Empty, with the reason on stderr, when N is not a whole number of 1 or more.
inline std::vector<int> sizes(int &argc, char **argv)
{
    std::vector<int> chosen{1, 4, 10};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        QByteArray value;
        if (arg.startsWith("--times="))
            value = arg.mid(8);
        else if (arg == "--times" && i + 1 < argc)
            value = argv[++i];
        else {
            argv[kept++] = argv[i];
            continue;
        }
        bool ok = false;
        const int times = value.toInt(&ok);
        if (!ok || times < 1) {
            std::fprintf(stderr, "--times wants a whole number of 1 or more, not \"%s\"\n", value.constData());
            return {};
        }
        chosen = {times};
    }
    argc = kept;
    argv[argc] = nullptr;
    return chosen;
}

// One line of the table of a benchmark run at several sizes: the path at `times` its base
// size (`size` says what that is) beside its floor, min / median of the paired runs in ms of
// `clock` ("CPU" or "wall"), the median of the pairs' ratios, the goal that holds at this
// size and whether it is met; from the second size on also the ratio against that at 1x
// (`ratioAt1x`, 0 when 1x did not run in this process).
inline void printSize(const char *what, int times, const char *size, const char *clock, const std::vector<double> &path,
                      const std::vector<double> &floor, double ratio, double ratioAt1x, const char *goal, bool met)
{
    const auto least = [](const std::vector<double> &v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    };
    std::printf("%-12s %3dx %-16s path %8.1f / %8.1f ms  floor %8.1f / %8.1f ms (%s)  ratio %5.2f", what, times, size,
                least(path) * 1000, median(path) * 1000, least(floor) * 1000, median(floor) * 1000, clock, ratio);
    if (times > 1 && ratioAt1x > 0)
        std::printf(" (%.2f of that at 1x)", ratio / ratioAt1x);
    std::printf("  goal %s  %s\n", goal, met ? "met" : "GOAL MISSED");
    std::fflush(stdout);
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
