#!/usr/bin/env bash
# What a user reads of a failure is its reason from the program's one table
# (platform/core/reasons.h); the words the exception itself carries (SQLite's, the C
# library's, the standard library's English) go to the error log. The one place that turns
# a caught exception into words is reasons::caught() in platform/core/reasons.cpp, so no
# other source of the program calls what(): a catch site that wants words for a user or a
# log line asks reasons::caught() (or reasons::caughtReason()) for them.
#
# The tests, the benchmarks, the fuzzing programs and the test support are outside the
# program and may look at what() to report a fault. Comment lines do not count.
#
#   cmake/check_reasons.sh [source-folder]      (default: .)
set -euo pipefail

root="${1:-.}"
if [ ! -d "$root/platform/core" ]; then
    echo "check_reasons: $root is not the source folder of the program" >&2
    exit 2
fi
root="$(cd "$root" && pwd)"
conversion="platform/core/reasons.cpp"

found="$(
    cd "$root" &&
        find . \( -path './build*' -o -path './.git' -o -name tests -o -name testing -o -path ./bench -o -path ./fuzz \
            -o -path ./testsupport \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        sed 's|^\./||' | sort |
        while read -r file; do
            [ "$file" = "$conversion" ] && continue
            awk -v file="$file" '
                /^[ \t]*\/\// { next }
                /(^|[^A-Za-z0-9_])what[ \t]*\([ \t]*\)/ { printf "  %s:%d %s\n", file, FNR, $0 }' "$file"
        done
)"
if [ -n "$found" ]; then
    echo "check_reasons: a caught exception's own words are read outside reasons::caught() ($conversion):" >&2
    printf '%s\n' "$found" >&2
    exit 1
fi
echo "check_reasons: what() is read only in $conversion"
