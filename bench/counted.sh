#!/bin/sh
# Runs a benchmark as CTest does (bench/CMakeLists.txt, dz_add_bench_test): under valgrind's
# callgrind with instrumentation off, so that the set-up (the databases, the fixtures) runs
# uncounted and only what benchmain::Stopwatch times is counted, each run's instructions
# dumped into a folder of its own (DZ_BENCH_COUNTS) and read back by the benchmark, which
# holds them against the counts recorded for the current code (DZ_BENCH_BASELINE, by default
# bench/baseline.txt beside this script; bench/record-baseline.sh writes it). Child
# processes are counted too (the patients' first loads), except the transfer's import run
# alone for its peak memory, which valgrind would swell. Qt's hashes get a fixed seed, so
# that a run executes the same instructions each time.
# Usage: bench/counted.sh <benchmark> [its arguments]
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/dz_bench_counts.XXXXXX") || exit 1
DZ_BENCH_BASELINE=${DZ_BENCH_BASELINE:-$(cd "$(dirname "$0")" && pwd)/baseline.txt} \
DZ_BENCH_COUNTS=$dir DZ_BENCH_CTEST=1 QT_HASH_SEED=0 \
    valgrind -q --tool=callgrind --instr-atstart=no --callgrind-out-file="$dir/callgrind.%p" \
    --trace-children=yes --trace-children-skip-by-arg=--peak-import "$@"
status=$?
rm -rf "$dir"
exit $status
