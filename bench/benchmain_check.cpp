// The figures every benchmark holds its bounds with: a figure that cannot be told (no runs,
// a floor of no time, a growth from nothing, a count not taken) must fail every bound, the
// loosest too; a path gone quadratic must fail its growth while a linear one and a sort do
// not; and the sizes a benchmark is asked for must come out as asked.
#include "bench/benchmain.h"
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

// The instructions of runs as CTest counted them (bench/counted.sh): the QRTEK message
// correct (1.00 a unit of size) and with each row's id looked up among those already
// written (1.74), and the patients' header click, a collation sort with a fixed cost
// beside it (0.60).
TEST(BenchFigures, GrowthFromOneSizeToALarger)
{
    qputenv("DZ_BENCH_CTEST", "1");  // where growth is held
    benchmain::Growth linear("linear");
    EXPECT_TRUE(linear.add(1, {1.68763e9, 1.68763e9}));
    EXPECT_TRUE(linear.add(4, {6.76606e9, 6.76610e9}));
    benchmain::Growth logarithmic("a sort");
    EXPECT_TRUE(logarithmic.add(1, {7.831e7}));
    EXPECT_TRUE(logarithmic.add(4, {1.882e8}));
    benchmain::Growth quadratic("quadratic");
    EXPECT_TRUE(quadratic.add(1, {2.243e9}));
    EXPECT_FALSE(quadratic.add(4, {1.559e10}));
    benchmain::Growth fromNothing("from nothing");
    EXPECT_TRUE(fromNothing.add(1, {0.0}));
    EXPECT_FALSE(fromNothing.add(4, {4e8}));
    benchmain::Growth noRuns("no runs");
    EXPECT_FALSE(noRuns.add(1, std::vector<double>{}));
    qunsetenv("DZ_BENCH_CTEST");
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
    benchmain::Growth growth("uncounted");
    EXPECT_FALSE(growth.add(1, one));
    EXPECT_FALSE(growth.add(4, four));
    qunsetenv("DZ_BENCH_CTEST");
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
