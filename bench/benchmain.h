#pragma once
// The main of a benchmark over a branch database: a temporary data folder for the run (its
// settings and error log too), the set-up in it, the benchmarks, and a failed exit when the
// set-up fails or a benchmark found its budget broken.
#include "platform/core/clock.h"
#include "platform/core/cputime.h"
#include "platform/core/heap.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace benchmain {

// A run under CTest: bench/CMakeLists.txt registers every benchmark with DZ_BENCH_CTEST=1
// in its environment. The machine may then be loaded far beyond its cores (by the suite or
// by other work), so a run there holds ratios to a floor measured beside the path only,
// never a wall-clock budget of a path alone.
inline bool underCTest() { return qEnvironmentVariableIntValue("DZ_BENCH_CTEST") == 1; }

// The middle of the runs (the upper middle of an even count); 0 when there are none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least of the runs; 0 when there are none.
inline double minimum(const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The median of the ratios of runs taken in pairs, path beside floor: load that falls on
// one pair falls on both of its sides.
inline double pairedRatio(const std::vector<double> &path, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < path.size() && i < floor.size(); ++i)
        ratios.push_back(floor[i] > 0 ? path[i] / floor[i] : 0);
    return median(ratios);
}

// The most a paired ratio to the floor may be. By hand: the goal, which is stated in what a
// user waits for (the wall clock at the full sizes). Under CTest: half as much again as the
// ratio the path shows today (`usual`, measured under CTest's arguments with
// DZ_BENCH_CTEST=1), so that a path made twice as slow fails there while load, which moves
// the median of paired ratios far less, does not. CTest measures the thread's CPU time at a
// fraction of the sizes, not the goal's measure, so it does not hold the goal: a path whose
// usual ratio sits at its goal would fail or pass there by luck.
inline double ratioBound(double goal, double usual) { return underCTest() ? usual * 1.5 : goal; }

// The goal of a ratio that has none of its own: by hand it holds anything, under CTest its
// usual ratio still bounds it.
constexpr double kNoGoal = std::numeric_limits<double>::infinity();

// The runs of a path and its floor taken in pairs, in seconds of the wall clock and of
// the thread's CPU time.
struct Pairs {
    std::vector<double> path, floor, pathCpu, floorCpu;

    // The ratio a run holds: by hand of the wall clock, what a user waits for; under CTest of
    // the thread's CPU time, since on a machine loaded beyond its cores the wall clock of a
    // run of some hundred milliseconds is mostly luck.
    double ratio() const { return pairedRatio(pathHeld(), floorHeld()); }
    // The ratio of the fastest run of each side, for runs that what else the machine does
    // can only lengthen, each in a process of its own.
    double fastestRatio() const
    {
        const double f = minimum(floorHeld());
        return f > 0 ? minimum(pathHeld()) / f : 0;
    }
    const std::vector<double> &pathHeld() const { return underCTest() ? pathCpu : path; }
    const std::vector<double> &floorHeld() const { return underCTest() ? floorCpu : floor; }
    static const char *clock() { return underCTest() ? "CPU" : "wall"; }
};

// Wall-clock and CPU time of this thread from its making (or restart()) to stop().
class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_cpu = cputime::threadSeconds();
        m_wall.start();
    }
    void stop(std::vector<double> &wall, std::vector<double> &cpu) const
    {
        wall.push_back(double(m_wall.nsecsElapsed()) / 1e9);
        cpu.push_back(cputime::threadSeconds() - m_cpu);
    }
    // Into one side of a pair: the path's or the floor's.
    void stop(Pairs &p, bool path) const
    {
        if (path)
            stop(p.path, p.pathCpu);
        else
            stop(p.floor, p.floorCpu);
    }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// The sizes a benchmark runs at, in times its base size: `usual` (1, 4 and 10) by hand; `--times=N`
// (or `--times N`, as the patients benchmark takes it) runs that one size alone, as CTest
// runs the base size. The option is taken out of the arguments, so Google Benchmark never
// sees it. Empty, with the reason on stderr, when N is not a whole number of 1 or more.
inline std::vector<int> sizes(int &argc, char **argv, std::vector<int> usual = {1, 4, 10})
{
    std::vector<int> chosen = std::move(usual);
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
    std::printf("%-12s %3dx %-16s path %8.1f / %8.1f ms  floor %8.1f / %8.1f ms (%s)  ratio %5.2f", what, times, size,
                minimum(path) * 1000, median(path) * 1000, minimum(floor) * 1000, median(floor) * 1000, clock, ratio);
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
