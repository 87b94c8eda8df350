// The figures every benchmark holds its bounds with: a figure that cannot be told (no runs,
// a floor of no time, a growth from nothing, a count not taken) must fail every bound, the
// loosest too; a path gone quadratic must fail its growth while a linear one and a sort do
// not; a counted run must run away by all it counted so far, not by its last period alone;
// and the sizes a benchmark is asked for must come out as asked.
#include "bench/benchmain.h"
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// Every bound a benchmark holds a ratio or a growth to, by hand and under CTest.
const double kBounds[] = {1.5, benchmain::kGrowthBound, 1e9, benchmain::kNoGoal};

void failsEveryBound(double figure)
{
    for (const double bound : kBounds) {
        EXPECT_FALSE(benchmain::within(figure, bound)) << figure << " passed the bound " << bound;
        EXPECT_FALSE(benchmain::goalMet(figure, bound)) << figure << " met the goal " << bound;
    }
}

TEST(BenchFigures, ARatioThatCannotBeToldFailsEveryBound)
{
    failsEveryBound(benchmain::pairedRatio({0.5, 0.4, 0.6}, {0.1, 0.0, 0.1}));  // a floor of no time
    failsEveryBound(benchmain::pairedRatio({0.5}, {-0.1}));
    failsEveryBound(benchmain::pairedRatio({}, {}));               // no pairs
    failsEveryBound(benchmain::pairedRatio({0.5, 0.4}, {0.1}));    // a side short of runs
    failsEveryBound(benchmain::median({}));
    failsEveryBound(benchmain::minimum({}));
    benchmain::Pairs none;
    failsEveryBound(none.ratio());
    failsEveryBound(none.cpuRatio());
    failsEveryBound(none.fastestRatio());
}

TEST(BenchFigures, ARatioOfPairsIsTheMedianOfThePairs)
{
    const double ratio = benchmain::pairedRatio({3, 1, 10}, {1, 1, 2});  // 3, 1, 5
    EXPECT_DOUBLE_EQ(ratio, 3);
    EXPECT_TRUE(benchmain::within(ratio, 3));
    EXPECT_FALSE(benchmain::within(ratio, 2.9));
}

// Counts recorded for this program's paths (bench/baseline.txt's lines), in a file of their
// own named as counted.sh names the baseline; under CTest, where the counts are held.
class Recorded {
public:
    explicit Recorded(const QString &lines)
    {
        qputenv("DZ_BENCH_CTEST", "1");
        m_file.open();
        m_file.write(lines.toUtf8());
        m_file.flush();
        qputenv("DZ_BENCH_BASELINE", QFile::encodeName(m_file.fileName()));
    }
    ~Recorded()
    {
        qunsetenv("DZ_BENCH_CTEST");
        qunsetenv("DZ_BENCH_BASELINE");
    }

private:
    QTemporaryFile m_file;
};

// The counts of the lines below, made up to the shape of CTest's: a path of a fixed cost of
// 1e8 and 1e9 a unit of size at 1x and 4x, whose real size is 40 times CTest's 1x (the
// transfer's).
const QString kRecords = [] {
    QString lines = QStringLiteral("# a comment\n");
    for (const char *path : {"linear", "twice", "quadratic", "noisy", "stale", "sort", "grown"})
        lines += QStringLiteral("figures_check\t%1\t1\t1.1e9\nfigures_check\t%1\t4\t4.1e9\n").arg(QLatin1String(path));
    return lines;
}();

// A quadratic part that makes the path twice as slow at 40x: its count there, 4.01e10, again
// in d * 40^2, so d = 2.50625e7 (2 % of the path at 1x, 10 % at 4x).
constexpr double kQuadratic = 2.50625e7;

TEST(BenchFigures, ACountIsHeldToItsRecordAndWhatItForetellsAtTheRealSize)
{
    const Recorded recorded(kRecords);
    const struct {
        const char *path;
        double at1, at4;
        bool met1, met4;
    } cases[] = {
        {"linear", 1.1e9, 4.1e9, true, true},
        {"noisy", 1.1e9 * 1.04, 4.1e9 * 1.05, true, true},  // another machine's routines, a little more at 4x
        {"twice", 2.2e9, 8.2e9, false, false},              // the path's work done twice
        {"quadratic", 1.1e9 + kQuadratic, 4.1e9 + 16 * kQuadratic, true, false},
        {"stale", 0.5e9, 2.0e9, false, false},  // made faster without recording it
    };
    for (const auto &c : cases) {
        benchmain::Growth g(c.path, 40);
        EXPECT_EQ(g.add(1, {c.at1, c.at1 * 1.01}), c.met1) << c.path;
        EXPECT_EQ(g.add(4, {c.at4}), c.met4) << c.path;
    }
}

TEST(BenchFigures, ForetoldAtTheRealSize)
{
    const int sizes[2] = {1, 4};
    const double rec[2] = {1.1e9, 4.1e9};
    EXPECT_NEAR(benchmain::foretold(40, sizes, {1.1e9, 4.1e9}, rec), 1.0, 1e-9);
    EXPECT_NEAR(benchmain::foretold(40, sizes, {2.2e9, 8.2e9}, rec), 2.0, 0.01);
    EXPECT_NEAR(benchmain::foretold(40, sizes, {1.1e9 + kQuadratic, 4.1e9 + 16 * kQuadratic}, rec), 2.0, 0.01);
    // A path of a fixed cost (a save, 54 million instructions at 1x and 4x): done twice,
    // twice; a search among the rows already handled that doubles it at its real size,
    // 20x, is a twentieth of it at 4x and foretold as twice; on another machine that
    // counts some percent more or less throughout, or a tenth of a percent apart from one
    // size to the other, near its record.
    const double fixedCost[2] = {5.40e7, 5.43e7};
    const double fixedSquare = 5.58e7 / 400;  // the record drawn to 20x, over 20 squared
    EXPECT_NEAR(benchmain::foretold(20, sizes, {10.80e7, 10.86e7}, fixedCost), 2.0, 1e-9);
    EXPECT_NEAR(benchmain::foretold(20, sizes, {5.40e7 + fixedSquare, 5.43e7 + 16 * fixedSquare}, fixedCost), 2.0,
                0.01);
    for (const double shift : {0.97, 1.03})
        EXPECT_NEAR(benchmain::foretold(20, sizes, {5.40e7 * shift, 5.43e7 * shift}, fixedCost), shift, 1e-9);
    EXPECT_TRUE(benchmain::within(benchmain::foretold(20, sizes, {5.40e7 * 0.999, 5.43e7 * 1.001}, fixedCost),
                                  benchmain::kRealSizeBound));
    // A path that grows with its size and strays by a percent from one size to the other:
    // a percent more at the larger, the share drawn as a line through the two sizes; a
    // percent less, the larger size's share.
    EXPECT_NEAR(benchmain::foretold(40, sizes, {1.1e9 * 0.99, 4.1e9 / 0.99}, rec), 1 - 0.01 + (1 / 0.99 - 0.99) * 13,
                0.01);
    EXPECT_NEAR(benchmain::foretold(40, sizes, {1.1e9 * 1.01, 4.1e9 / 1.01}, rec), 1 / 1.01, 1e-9);
    // At a real size no larger than CTest's, the count there against its record.
    EXPECT_NEAR(benchmain::foretold(1, sizes, {1.5e9, 4.1e9}, rec), 1.5 / 1.1, 1e-9);
    failsEveryBound(benchmain::foretold(40, sizes, {std::nan(""), 4.1e9}, rec));
    failsEveryBound(benchmain::foretold(40, sizes, {1.1e9, 4.1e9}, {1.1e9, std::nan("")}));
    failsEveryBound(benchmain::foretold(40, {4, 4}, {1.1e9, 4.1e9}, rec));
}

// The instructions of runs as CTest counted them (bench/counted.sh), each recorded as
// counted: the QRTEK message correct (1.00 a unit of size) and with each row's id looked up
// among those already written (1.74), and the patients' header click, a collation sort with
// a fixed cost beside it (0.60): the growth is held whatever the record says.
TEST(BenchFigures, GrowthFromOneSizeToALarger)
{
    const Recorded recorded(
        QStringLiteral("figures_check\tlinear\t1\t1.68763e9\nfigures_check\tlinear\t4\t6.76606e9\n"
                       "figures_check\ta sort\t1\t7.831e7\nfigures_check\ta sort\t4\t1.882e8\n"
                       "figures_check\tquadratic\t1\t2.243e9\nfigures_check\tquadratic\t4\t1.559e10\n"
                       "figures_check\tfrom nothing\t1\t0\nfigures_check\tfrom nothing\t4\t4e8\n"));
    benchmain::Growth linear("linear", 1);
    EXPECT_TRUE(linear.add(1, {1.68763e9, 1.68763e9}));
    EXPECT_TRUE(linear.add(4, {6.76606e9, 6.76610e9}));
    benchmain::Growth logarithmic("a sort", 1);
    EXPECT_TRUE(logarithmic.add(1, {7.831e7}));
    EXPECT_TRUE(logarithmic.add(4, {1.882e8}));
    benchmain::Growth quadratic("quadratic", 1);
    EXPECT_TRUE(quadratic.add(1, {2.243e9}));
    EXPECT_FALSE(quadratic.add(4, {1.559e10}));
    benchmain::Growth fromNothing("from nothing", 1);
    EXPECT_FALSE(fromNothing.add(1, {0.0}));  // no count against a record of none
    EXPECT_FALSE(fromNothing.add(4, {4e8}));
    benchmain::Growth noRuns("no runs", 1);
    EXPECT_FALSE(noRuns.add(1, std::vector<double>{}));
    benchmain::Growth unrecorded("unrecorded", 1);
    EXPECT_FALSE(unrecorded.add(1, {1e9}));
}

TEST(BenchFigures, ACountNotTakenFailsEveryBound)
{
    // Under CTest but not under valgrind: no run is counted, and no growth can be told.
    qputenv("DZ_BENCH_CTEST", "1");
    ASSERT_FALSE(benchmain::counting());
    failsEveryBound(benchmain::instructions::end());
    benchmain::Pairs one, four;
    benchmain::Stopwatch().stop(one, true);
    benchmain::Stopwatch().stop(four, true);
    ASSERT_EQ(one.pathCount.size(), 1u);
    failsEveryBound(one.pathCount[0]);
    benchmain::Growth growth("uncounted", 1);
    EXPECT_FALSE(growth.add(1, one));
    EXPECT_FALSE(growth.add(4, four));
    qunsetenv("DZ_BENCH_CTEST");
}

// The watch adds each period it dumps to the run's count, and the run's end its last: a run
// whose periods each stay under the budget stops once together they pass it, in the period
// that takes them past, and one whose periods together stay under it runs on; a period that
// cannot be read stops it; a run recorded anew has no budget.
TEST(BenchFigures, ARunRunsAwayByAllItCountedSoFar)
{
    const double nan = std::nan("");
    const struct {
        const char *what;
        double budget;
        std::vector<double> periods;
        int stopsAfter;  // the period that stops the run, from 1; 0: none
    } cases[] = {
        {"periods each under the budget, together past it", 9e9, {4e9, 4e9, 4e9, 1e9}, 3},
        {"periods together under the budget", 9e9, {3e9, 3e9, 2.9e9}, 0},
        {"periods together at the budget", 9e9, {4.5e9, 4.5e9}, 0},
        {"one period past the budget", 9e9, {1e10}, 1},
        {"a period whose count cannot be read", 9e9, {1e9, nan}, 2},
        {"no budget while the counts are recorded anew", 0, {4e9, 4e9, 4e9}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        benchmain::instructions::RunCount run(c.budget);
        EXPECT_EQ(run.budgeted(), c.budget > 0);
        int stopped = 0;
        double counted = 0;
        for (std::size_t i = 0; i < c.periods.size() && !stopped; ++i) {
            run.add(c.periods[i]);
            counted += c.periods[i];
            if (run.runsAway())
                stopped = int(i) + 1;
        }
        EXPECT_EQ(stopped, c.stopsAfter);
        if (std::isnan(counted))
            EXPECT_TRUE(std::isnan(run.sofar()));
        else
            EXPECT_DOUBLE_EQ(run.sofar(), counted) << "the run's count is all its periods'";
    }
}

TEST(BenchFigures, SizesAsAsked)
{
    auto parse = [](std::vector<QByteArray> args) {
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        const std::vector<int> sizes = benchmain::sizes(argc, argv.data());
        return std::make_pair(sizes, argc);
    };
    EXPECT_EQ(parse({"b"}).first, (std::vector<int>{1, 4, 10}));
    EXPECT_EQ(parse({"b", "--times=4"}).first, (std::vector<int>{4}));
    EXPECT_EQ(parse({"b", "--times", "10"}).first, (std::vector<int>{10}));
    const auto [two, left] = parse({"b", "--fast", "--times=1,4"});
    EXPECT_EQ(two, (std::vector<int>{1, 4}));
    EXPECT_EQ(left, 2);  // the option taken out, --fast left
    EXPECT_TRUE(parse({"b", "--times=0"}).first.empty());
    EXPECT_TRUE(parse({"b", "--times=1,x"}).first.empty());
}

}  // namespace
