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
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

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
