#pragma once
// The main of a benchmark over a branch database: a temporary data folder for the run (its
// settings and error log too), the set-up in it, the benchmarks, and a failed exit when the
// set-up fails or a benchmark found its budget broken.
#include "platform/core/clock.h"
#include "platform/core/cputime.h"
#include "platform/core/heap.h"
#include "platform/db/connection.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <valgrind/callgrind.h>
#include <vector>

namespace benchmain {

// A run under CTest: bench/CMakeLists.txt registers every benchmark with DZ_BENCH_CTEST=1
// in its environment, run by bench/counted.sh under valgrind's callgrind. The machine may
// then be loaded far beyond its cores, and it may be any machine: a time, and a ratio of
// the time of two kinds of work (a model that loads, binds and sorts beside a bare read),
// move with the processor, its caches, its memory and its load, and so does how a time
// grows with the size. So CTest holds no time: it holds what a correct program meets
// anywhere: the rows and results, how the instructions a path executes grow with its size
// (`Growth`), and where a benchmark measures it, peak memory. The goals are held by hand.
inline bool underCTest() { return qEnvironmentVariableIntValue("DZ_BENCH_CTEST") == 1; }

// Whether this process runs under valgrind, which counts the instructions of each timed
// run (`Stopwatch`).
inline bool counting() { return RUNNING_ON_VALGRIND != 0; }

// Under valgrind, the connection's page cache made large enough for the whole database, as
// the database the set-up has just written stays in it at 1x. SQLite keeps 2,000 KiB of
// pages by default: a database that fits them at 1x and not at 4x has its pages read and
// decrypted again at 4x alone, which added a third to the instructions per row of the
// statements and of the settlement report's generation, the growth of the cache and not
// of the path.
inline void wholeDatabaseInCache(db::Connection &c)
{
    if (counting())
        c.exec(QStringLiteral("PRAGMA cache_size = -1048576"));  // KiB: more than CTest's databases hold
}

// The runs of each path at each size: `usual` by hand; under CTest one, since a count does
// not vary from run to run (a second run at the same size counted within 4 % of the first,
// most within 0.1 %; what the first run of a process pays once only lowers the growth).
inline int runs(int usual) { return underCTest() ? 1 : usual; }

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

// The least of the runs; unknown when there are none or one of them is.
inline double minimum(const std::vector<double> &v)
{
    if (v.empty())
        return unknown("a minimum of no runs");
    if (std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); }))
        return unknown("a minimum of runs one of which cannot be told");
    return *std::min_element(v.begin(), v.end());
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
// the thread's CPU time, and under valgrind the instructions each run of the path executed.
struct Pairs {
    std::vector<double> path, floor, pathCpu, floorCpu, pathCount;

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

// The counts of each path recorded for the current code (bench/baseline.txt, written by
// bench/record-baseline.sh): one line a path and size, "<benchmark>\t<path>\t<times>\t<count>",
// the benchmark named as its program without "dz_bench_". bench/counted.sh names the file in
// DZ_BENCH_BASELINE; with DZ_BENCH_RECORD set instead, `Growth` appends the counts it takes
// to that file and holds none of them.
namespace recorded {

// This benchmark's name in the file: its program's, without "dz_bench_".
inline QString benchmark()
{
    static const QString name = QFileInfo(QStringLiteral("/proc/self/exe"))
                                    .symLinkTarget()
                                    .section(QLatin1Char('/'), -1)
                                    .remove(QStringLiteral("dz_bench_"));
    return name;
}

inline QString key(const QString &path, int times)
{
    return benchmark() + QLatin1Char('\t') + path + QLatin1Char('\t') + QString::number(times);
}

// This benchmark's recorded counts, by key, read from DZ_BENCH_BASELINE when it first asks
// for them (again when the variable names another file, as the benchmarks' own test does).
inline const QHash<QString, double> &counts()
{
    static QString readFrom;
    static QHash<QString, double> read;
    const QString file = qEnvironmentVariable("DZ_BENCH_BASELINE");
    if (file == readFrom && !file.isEmpty())
        return read;
    readFrom = file;
    read.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return read;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('#')) || !line.startsWith(benchmark() + QLatin1Char('\t')))
            continue;
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        bool ok = false;
        const double count = line.mid(tab + 1).toDouble(&ok);
        if (ok)
            read.insert(line.left(tab), count);
    }
    return read;
}

// The recorded count of a path at a size; unknown when there is none.
inline double count(const QString &path, int times)
{
    const auto it = counts().constFind(key(path, times));
    if (it != counts().constEnd())
        return *it;
    return unknown(qPrintable(QStringLiteral("no recorded count of \"%1\" at %2x in DZ_BENCH_BASELINE: run "
                                             "bench/record-baseline.sh")
                                  .arg(path)
                                  .arg(times)));
}

// Whether this run records its counts (bench/record-baseline.sh) rather than holding them.
inline bool recording() { return !qEnvironmentVariableIsEmpty("DZ_BENCH_RECORD"); }

inline void record(const QString &path, int times, double count)
{
    QFile f(qEnvironmentVariable("DZ_BENCH_RECORD"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((key(path, times) + QLatin1Char('\t') + QString::number(count, 'g', 10) + QLatin1Char('\n')).toUtf8());
}

// The most any path of this benchmark is recorded at; 0 when none is.
inline double largest()
{
    double most = 0;
    for (const double c : counts())
        most = std::max(most, c);
    return most;
}

}  // namespace recorded

// The instructions executed from `begin()` to `end()`, counted by callgrind: bench/counted.sh
// runs the benchmark with instrumentation off (its set-up, the database and the fixtures,
// runs uncounted) and names the folder of the counts in DZ_BENCH_COUNTS; `end()` dumps the
// count there and reads it back. Unknown when the process is not under callgrind or the
// count cannot be read.
//
// Meanwhile a watch looks at the count every few seconds (a dump, read and added up), and a
// run that passes `kRunaway` times the most any path of its benchmark is recorded at ends
// the process with its own figure: a path that runs away fails on its count, long before
// CTest's clock would stop it with none.
namespace instructions {

constexpr double kRunaway = 3.0;

// The count of one counted run, put together from the dumps that each zero callgrind's
// count: the watch's every few seconds, then the last at the run's end. A run runs away
// once the whole of it so far passes its budget, however little each period adds; a count
// that cannot be read stops it too, as nothing could then tell that it does not.
class RunCount {
public:
    RunCount() = default;
    explicit RunCount(double budget) : m_budget(budget) {}

    // Whether the run is held to a budget: not while the counts are recorded anew.
    bool budgeted() const { return m_budget > 0; }
    void add(double period) { m_sofar += period; }
    double sofar() const { return m_sofar; }
    double budget() const { return m_budget; }
    bool runsAway() const { return budgeted() && !(m_sofar <= m_budget); }

private:
    double m_sofar = 0, m_budget = 0;  // budget: none when 0
};

// The dumps of this process and the count of the run so far, shared by the path's thread
// and the watch's.
struct Counts {
    std::mutex lock;
    std::condition_variable wake;
    bool armed = false, quitting = false;
    int dumps = 0;  // callgrind numbers a process's dumps from 1
    RunCount run;
    std::thread watch;

    ~Counts()
    {
        if (!watch.joinable())
            return;
        {
            const std::lock_guard<std::mutex> hold(lock);
            quitting = true;
        }
        wake.notify_all();
        watch.join();
    }
};

inline Counts &counts()
{
    static Counts c;
    return c;
}

// The count of the process's next dump (the caller holds the lock): the dump zeroes it,
// and its file ends with the totals line, which is read alone, the instructions of the
// read being few where the path's are counted meanwhile.
inline double dump(Counts &c, const char *why)
{
    CALLGRIND_DUMP_STATS_AT(why);
    QFile f(QStringLiteral("%1/callgrind.%2.%3")
                .arg(qEnvironmentVariable("DZ_BENCH_COUNTS"))
                .arg(QCoreApplication::applicationPid())
                .arg(++c.dumps));
    if (!f.open(QIODevice::ReadOnly))
        return unknown("no count of instructions in DZ_BENCH_COUNTS (run under bench/counted.sh)");
    f.seek(std::max<qint64>(0, f.size() - 256));
    const QByteArray tail = f.readAll();
    f.close();
    f.remove();
    const qsizetype at = tail.lastIndexOf("\ntotals:");
    bool read = false;
    const double total = at < 0 ? 0 : tail.mid(at + 8).trimmed().toDouble(&read);
    return read ? total : unknown("a count of instructions without its totals");
}

inline void watch()
{
    Counts &c = counts();
    std::unique_lock<std::mutex> hold(c.lock);
    while (!c.quitting) {
        c.wake.wait_for(hold, std::chrono::seconds(5));
        if (!c.armed || c.quitting || !c.run.budgeted())
            continue;
        c.run.add(dump(c, "benchmain::instructions (watch)"));
        if (c.run.runsAway()) {
            std::printf("%s: a counted run stopped at %.4g instructions, past %.0f times the most any of its paths "
                        "is recorded at (%.4g): it runs away  GOAL MISSED\n",
                        qPrintable(recorded::benchmark()), c.run.sofar(), kRunaway, c.run.budget() / kRunaway);
            std::fflush(stdout);
            std::_Exit(3);
        }
    }
}

inline void begin()
{
    if (!counting())
        return;
    Counts &c = counts();
    // A run that records anew is held to nothing the file says.
    const double budget = recorded::recording() ? 0 : kRunaway * recorded::largest();
    {
        const std::lock_guard<std::mutex> hold(c.lock);
        c.run = RunCount(budget);
        if (!c.watch.joinable())
            c.watch = std::thread(watch);
        c.armed = true;
    }
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

inline double end()
{
    if (!counting())  // by hand nothing is counted, and no count is asked for
        return underCTest() ? unknown("no instructions counted: CTest's run counts them under callgrind "
                                      "(bench/counted.sh)")
                            : std::numeric_limits<double>::quiet_NaN();
    Counts &c = counts();
    const std::lock_guard<std::mutex> hold(c.lock);
    const double last = dump(c, "benchmain::instructions");
    CALLGRIND_STOP_INSTRUMENTATION;
    c.armed = false;
    c.run.add(last);
    return c.run.sofar();
}

}  // namespace instructions

// How a path's instructions hold against those recorded for the current code
// (bench/baseline.txt), under CTest, size by size, and what they foretell at the path's real
// size: its benchmark's own base size, the 1x of a run by hand, `realSize` times CTest's 1x.
//
// - At each size the count within `kRecordedMargin` of the recorded one either way: a path
//   that does its work twice, or any part of it much more often, shows there, at every size.
//   A count that fell as far fails too: the record is stale, and a stale record would let
//   the path slow back unseen; the commit that makes a path faster records it anew.
// - From the second size on, the path at its real size (`foretold`): a quadratic part a few
//   hundredths of the path at CTest's sizes, that makes the path twice as slow at the real
//   size, shows there as twice; the foretold slowdown is held within `kRealSizeBound`. Where
//   the real size is no larger than CTest's (the migration), this is the count at that size
//   against its record.
// - And, from the smallest size to each larger one, how its instructions per unit of size
//   grow, within `kGrowthBound` (a path of the same code on any machine; no record needed).
//
// By hand of the thread's CPU time, printed and not held: the caches of one machine made a
// linear path's time per row grow 1.5 to 2.8 times from 1x to 4x.
//
// The margins: a second run of a path at the same size counts within 4 % of the first, most
// within 0.1 %, and Qt's hashes get a fixed seed; another machine of the same system takes
// other routines for copying and searching memory by what its processor offers, which moves
// a count by some percent. A linear path stays near 1 in its growth (correct builds: 0.99 to
// 1.05), under it where a fixed cost is spread over more rows; a quadratic part that is a
// share q of the path at 1x grows (1 + 4q) / (1 + q).
constexpr double kRecordedMargin = 0.30;
constexpr double kRealSizeBound = 1.5;
constexpr double kGrowthBound = 1.25;

// The path at `real` times CTest's base size, foretold from its counts `at` two sizes
// (`times`) and those recorded there: how many times its recorded count it would take.
// What it counted beyond its record is read as two parts, drawn through both sizes: a share
// of the record, the same at every size (a path that does its work twice: 1; a machine
// whose routines count some percent more or less throughout: that percent), and a part that
// grows with the square of the size (a search among the rows already handled). Both are
// carried to the real size, beside the record drawn there as a straight line. In a path that
// grows with its size this is the share drawn as a straight line through the two sizes; in a
// path of a fixed cost (a save, an addition) a square part that is a twentieth of it at
// CTest's larger size is as much again at its real size, which a share drawn as a line
// would foretell as a third. A part that shrinks with the size is read as none, the share
// then being the larger size's. At a real size no larger than CTest's, the share there.
// Unknown when a figure is, or a record is of nothing.
inline double foretold(double real, const int (&times)[2], const double (&at)[2], const double (&rec)[2])
{
    const double t0 = times[0], t1 = times[1];
    if (!(t1 > t0))
        return unknown("a foretelling from fewer than two sizes");
    if (!(rec[0] > 0 && rec[1] > 0))
        return unknown("a foretelling from a record of nothing");
    const double s0 = at[0] / rec[0] - 1, s1 = at[1] / rec[1] - 1;
    const double asLine = 1 + s0 + (s1 - s0) * (real - t0) / (t1 - t0);
    const double det = rec[0] * t1 * t1 - rec[1] * t0 * t0;
    if (real <= t1 || !(det > 0))
        return asLine;
    const double e0 = at[0] - rec[0], e1 = at[1] - rec[1];
    double square = (rec[0] * e1 - rec[1] * e0) / det;
    double share = (e0 * t1 * t1 - e1 * t0 * t0) / det;
    if (square < 0) {
        square = 0;
        share = s1;
    }
    const double recordThere = std::max(rec[1], rec[0] + (rec[1] - rec[0]) * (real - t0) / (t1 - t0));
    return 1 + share + square * real * real / recordThere;
}

class Growth {
public:
    // `realSize`: the benchmark's own base size in times CTest's 1x.
    Growth(std::string what, double realSize) : m_what(std::move(what)), m_real(realSize) {}

    // Notes the path's runs at `times` its base size (under CTest their instructions, by
    // hand their CPU times) and prints what it holds. False under CTest when a count is off
    // its record or cannot be told, or the path foretold at its real size or its growth is
    // over its bound.
    bool add(int times, const std::vector<double> &runs)
    {
        const double least = minimum(runs);
        if (!underCTest())
            return byHand(times, least);
        const QString path = QString::fromStdString(m_what);
        bool met = !std::isnan(least);
        if (recorded::recording()) {
            if (met)
                recorded::record(path, times, least);
            std::printf("%-12s %3dx: %.6g instructions, recorded\n", m_what.c_str(), times, least);
            std::fflush(stdout);
            return met;
        }
        const double rec = recorded::count(path, times);
        const double against = least / rec;
        const bool near = within(std::abs(against - 1), kRecordedMargin);
        std::printf("%-12s %3dx: %.6g instructions, %.3f times its recorded %.6g; margin %.0f %%  %s\n", m_what.c_str(),
                    times, least, against, rec, kRecordedMargin * 100,
                    near ? "met"
                         : (against < 1 ? "GOAL MISSED (record it anew: bench/record-baseline.sh)" : "GOAL MISSED"));
        met = met && near;
        if (m_sizes == 0) {
            m_times = times;
            m_least = least;
            m_rec = rec;
            ++m_sizes;
            std::fflush(stdout);
            return met;
        }
        const double real = foretold(m_real, {m_times, times}, {m_least, least}, {m_rec, rec});
        const bool realMet = within(real, kRealSizeBound);
        std::printf("%-12s at its real size (%gx, from %dx and %dx): %.3f times its record foretold; bound %.2f  %s\n",
                    m_what.c_str(), m_real, m_times, times, real, kRealSizeBound, realMet ? "met" : "GOAL MISSED");
        double perUnit = least + m_least;  // unknown where either is, its reason told already
        if (!std::isnan(perUnit))
            perUnit =
                m_least > 0 ? (least / times) / (m_least / m_times) : unknown("a growth from a size that took nothing");
        const bool grows = within(perUnit, kGrowthBound);
        std::printf("%-12s %3dx against %dx: instructions per unit of size %.3f times; bound %.2f  %s\n",
                    m_what.c_str(), times, m_times, perUnit, kGrowthBound, grows ? "met" : "GOAL MISSED");
        std::fflush(stdout);
        return met && realMet && grows;
    }
    // The path's side of the pairs: its counts under CTest, its CPU times by hand.
    bool add(int times, const Pairs &p) { return add(times, underCTest() ? p.pathCount : p.pathCpu); }

private:
    std::string m_what;
    double m_real;
    int m_sizes = 0, m_times = 0;
    double m_least = 0, m_rec = 0;

    bool byHand(int times, double least)
    {
        if (m_sizes == 0 || times < m_times) {
            m_sizes = 1;
            m_times = times;
            m_least = least;
            return !std::isnan(least);
        }
        if (times != m_times)
            std::printf("%-12s %3dx against %dx: CPU time per unit of size %.2f times (least run %.1f ms against "
                        "%.1f ms), held under CTest in instructions\n",
                        m_what.c_str(), times, m_times, (least / times) / (m_least / m_times), least * 1000,
                        m_least * 1000);
        std::fflush(stdout);
        return !std::isnan(least);
    }
};

// Wall-clock and CPU time of this thread from its making (or restart()) to stop(), and
// under valgrind the instructions executed meanwhile (`instructions`) where `counted`: a
// path's are, a floor's are not (no floor's count is held, and counting the floors too
// would double the time of CTest's runs).
class Stopwatch {
public:
    explicit Stopwatch(bool counted = true) { restart(counted); }
    void restart(bool counted = true)
    {
        m_counted = counted;
        if (counted)
            instructions::begin();
        m_cpu = cputime::threadSeconds();
        m_wall.start();
    }
    void stop(std::vector<double> &wall, std::vector<double> &cpu, std::vector<double> *count = nullptr) const
    {
        wall.push_back(double(m_wall.nsecsElapsed()) / 1e9);
        cpu.push_back(cputime::threadSeconds() - m_cpu);
        if (!m_counted)
            return;
        const double counted = instructions::end();
        if (count)
            count->push_back(counted);
    }
    // Into one side of a pair: the path's or the floor's.
    void stop(Pairs &p, bool path) const
    {
        if (path)
            stop(p.path, p.pathCpu, &p.pathCount);
        else
            stop(p.floor, p.floorCpu);
    }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
    bool m_counted = true;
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
