#!/bin/sh
# Runs every benchmark by hand at 1x, 4x and 10x its base size and prints its lines of
# figures, each benchmark under the machine's load average when it started. Takes the
# build folder (default: build). Run it on a quiet machine: by hand a benchmark also holds
# its absolute goals. Under an hour on eight cores; the patients at 10x (a million) and the
# report at 10x (a million positions) take the most. Further arguments name the ones to
# run (as "patients"); none: all of them.
set -u
export QT_QPA_PLATFORM=offscreen
build=${1:-build}/bench
[ $# -gt 0 ] && shift
names=${*:-migration statements settlements settlement_export confirmation transfer patients report}
status=0
for b in $names; do
    out=$(mktemp)
    printf '\n== %s (load average %s)\n' "$b" "$(cut -d' ' -f1-3 /proc/loadavg)"
    if ! "$build/dz_bench_$b" >"$out" 2>&1; then
        status=1
        echo "   (exited with a failure)"
    fi
    # Its own lines: Google Benchmark's table and Qt's notes left out.
    grep -vE '^(BM_|Benchmark|Running|Run on|CPU Caches|  L[123] |Load Average|---|[*]{3}WARNING|[0-9]{4}-[0-9]{2}-|QStandardPaths|This plugin|$)' "$out"
    rm -f "$out"
done
exit $status
