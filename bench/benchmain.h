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
#include <cmath>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>
#include <limits>
#include <vector>

namespace benchmain {

// A run under CTest: bench/CMakeLists.txt registers every benchmark with DZ_BENCH_CTEST=1
// in its environment. The machine may then be loaded far beyond its cores, and it may be
// any machine: a ratio of the time of two kinds of work (a model that loads, binds and
// sorts beside a bare read) moves with the processor, its caches and its memory, so CTest
// holds no ratio to a floor and no time a user waits for. It holds what a correct program
// meets anywhere: the rows and results, how a path's processor time grows with its size
// (`Growth`), and where a benchmark measures it, peak memory. The goals are held by hand.
inline bool underCTest() { return qEnvironmentVariableIntValue("DZ_BENCH_CTEST") == 1; }

// A figure that cannot be told (no runs, a floor of no time): it fails every bound, since
// every comparison with NaN is false. Held with `within`, never with `>`.
inline double unknown(const char *why)
{
    std::fprintf(stderr, "no figure: %s\n", why);
    return std::numeric_limits<double>::quiet_NaN();
}

// Whether a figure is within its bound; false for a figure that cannot be told.
inline bool within(double figure, double bound) { return figure <= bound; }

// The middle of the runs (the upper middle of an even count); unknown when there are none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return unknown("a median of no runs");
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least of the runs; unknown when there are none.
inline double minimum(const std::vector<double> &v)
{
    return v.empty() ? unknown("a minimum of no runs") : *std::min_element(v.begin(), v.end());
}

// The median of the ratios of runs taken in pairs, path beside floor: load that falls on
// one pair falls on both of its sides. Unknown when there are no pairs, the two sides
// differ in their count or a floor took no time.
inline double pairedRatio(const std::vector<double> &path, const std::vector<double> &floor)
{
    if (path.empty() || path.size() != floor.size())
        return unknown("a ratio without its pairs (a side has no runs or fewer than the other)");
    std::vector<double> ratios;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!(floor[i] > 0))
            return unknown("a ratio to a floor that took no time");
        ratios.push_back(path[i] / floor[i]);
    }
    return median(ratios);
}

// Whether a ratio to the floor meets its goal: by hand, at the goal's sizes on a quiet
// machine; under CTest only that it could be told (the path and the floor both ran).
inline bool goalMet(double ratio, double goal) { return underCTest() ? !std::isnan(ratio) : within(ratio, goal); }

// The goal of a ratio that has none of its own: printed, never missed once it is told.
constexpr double kNoGoal = std::numeric_limits<double>::infinity();

// The runs of a path and its floor taken in pairs, in seconds of the wall clock and of
// the thread's CPU time.
struct Pairs {
    std::vector<double> path, floor, pathCpu, floorCpu;

    // The ratio by hand: of the wall clock, what a user waits for. Under CTest it is of the
    // thread's CPU time (printed, not held): on a machine loaded beyond its cores the wall
    // clock of a run of some hundred milliseconds is mostly luck.
    double ratio() const { return pairedRatio(pathHeld(), floorHeld()); }
    // The ratio of the thread's CPU time, by hand too.
    double cpuRatio() const { return pairedRatio(pathCpu, floorCpu); }
    // The ratio of the fastest run of each side, for runs that what else the machine does
    // can only lengthen, each in a process of its own.
    double fastestRatio() const
    {
        const double f = minimum(floorHeld());
        return f > 0 ? minimum(pathHeld()) / f : unknown("a fastest floor of no time");
    }
    const std::vector<double> &pathHeld() const { return underCTest() ? pathCpu : path; }
    const std::vector<double> &floorHeld() const { return underCTest() ? floorCpu : floor; }
    static const char *clock() { return underCTest() ? "CPU" : "wall"; }
};

// How a path grows with its size, within one process, from the smallest size it ran at to
// each larger one, in the thread's CPU time: per unit of size, the least run at each size
// (a linear path stays near 1, less where a fixed cost is spread over more rows; a
// quadratic one shows the factor between the sizes, 4 from 1x to 4x), and the growth of its
// paired ratio to the floor. The caches of the machine and its load move the first (a size
// that no longer fits the cache of one machine fits that of another) and leave the second
// alone, since the floor meets them too; a floor's own luck moves only the second. A path
// gone quadratic raises both: the lesser of the two is held under CTest, within
// kGrowthBound, and printed by hand.
constexpr double kGrowthBound = 2.0;

class Growth {
public:
    explicit Growth(std::string what) : m_what(std::move(what)) {}

    // Notes the path's runs at `times` its base size (their CPU times, and the paired ratio
    // of CPU time to its floor); from the second size on prints the growth against the
    // smallest. False when the growth is over its bound under CTest, or cannot be told.
    bool add(int times, const std::vector<double> &cpu, double cpuRatio)
    {
        const double least = minimum(cpu);
        if (m_times == 0 || times < m_times) {
            m_times = times;
            m_least = least;
            m_ratio = cpuRatio;
            return !std::isnan(least) && !std::isnan(cpuRatio);
        }
        if (times == m_times)
            return !std::isnan(least) && !std::isnan(cpuRatio);
        const double perUnit = m_least > 0 ? (least / times) / (m_least / m_times)
                                           : unknown("a growth from a size that took no time");
        const double ofRatio = m_ratio > 0 ? cpuRatio / m_ratio : unknown("a growth from a ratio of nothing");
        const double held = std::isnan(perUnit) || std::isnan(ofRatio) ? perUnit + ofRatio : std::min(perUnit, ofRatio);
        const bool met = !underCTest() || within(held, kGrowthBound);
        std::printf("%-12s %3dx against %dx: CPU time per unit of size %.2f times (least run %.1f ms against %.1f "
                    "ms), ratio to the floor %.2f times; the lesser %.2f, %s %.2f  %s\n",
                    m_what.c_str(), times, m_times, perUnit, least * 1000, m_least * 1000, ofRatio, held,
                    underCTest() ? "bound" : "held under CTest within", kGrowthBound, met ? "met" : "GOAL MISSED");
        std::fflush(stdout);
        return met && !std::isnan(held);
    }

private:
    std::string m_what;
    int m_times = 0;
    double m_least = 0, m_ratio = 0;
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

// The sizes a benchmark runs at, in times its base size: `usual` (1, 4 and 10) by hand;
// `--times=N` (or `--times N`) runs that one size alone, `--times=1,4` those sizes in that
// order (CTest runs two sizes, so that `Growth` can be held). The option is taken out of the
// arguments, so Google Benchmark never sees it. Empty, with the reason on stderr, when a
// size is not a whole number of 1 or more.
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
        chosen.clear();
        for (const QByteArray &one : value.split(',')) {
            bool ok = false;
            const int times = one.toInt(&ok);
            if (!ok || times < 1) {
                std::fprintf(stderr, "--times wants whole numbers of 1 or more, not \"%s\"\n", value.constData());
                return {};
            }
            chosen.push_back(times);
        }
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

// A benchmark that times its runs itself (the path's own part of each), in milliseconds,
// `runs` times; the caller adds its size.
inline benchmark::internal::Benchmark *timedByHand(const char *name, void (*run)(benchmark::State &), int runs)
{
    return benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(runs);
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
