#!/bin/sh
# Records the instructions of every benchmarked path at each of CTest's sizes, as CTest
# counts them (bench/counted.sh), into bench/baseline.txt, which CTest then holds each path
# to (benchmain::Growth). Run it in the commit that changes what a path executes, on
# purpose, and commit the file with the change: its diff shows what each path now costs.
# Takes the build folder (default: build) and, after it, the benchmarks to record anew (as
# "transfer"; none: all of them); the lines of the others are kept.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd) || exit 1
[ $# -gt 0 ] && shift
names=${*:-migration statements settlements settlement_export confirmation transfer patients report}
counts=$(mktemp) || exit 1
status=0
# Each entry's own command, as CTest runs it, side by side, with DZ_BENCH_RECORD: the paths
# append their counts and hold none.
regex=$(printf '%s|' $names)
DZ_BENCH_RECORD=$counts ctest --test-dir "$build" -R "^dz_bench_(${regex%|})(_fast)?\$" --output-on-failure \
    --parallel "$(nproc)" --timeout 3000 || status=1
for b in $names; do
    cut -f1 "$counts" | grep -qxF "$b" || { echo "no counts of $b" >&2; status=1; }
done
if [ $status -ne 0 ]; then
    echo "a benchmark failed: $here/baseline.txt left as it was" >&2
    rm -f "$counts"
    exit 1
fi
recorded=$(cut -f1 "$counts" | sort -u)
{
    echo "# The instructions of each benchmarked path at each of CTest's sizes, as CTest counts"
    echo "# them: benchmark, path, times its CTest base size, count. Written by"
    echo "# bench/record-baseline.sh; HACKING.md, Benchmarks, says when to record it anew."
    {
        grep -v '^#' "$here/baseline.txt" 2>/dev/null | while IFS= read -r line; do
            echo "$recorded" | grep -qxF "$(printf '%s' "$line" | cut -f1)" || printf '%s\n' "$line"
        done
        cat "$counts"
    } | sort -t "$(printf '\t')" -k1,1 -k2,2 -k3,3n
} >"$here/baseline.txt.new" && mv "$here/baseline.txt.new" "$here/baseline.txt"
rm -f "$counts"
echo "recorded: $here/baseline.txt"
