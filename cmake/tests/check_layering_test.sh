#!/usr/bin/env bash
# cmake/check_layering.sh over a small project made for it: three libraries in a line,
# dz_base <- dz_low <- dz_high, and the tests of dz_high. Each case changes a file or two of
# the project as it was made and checks the verdict and the line that names the fault.
set -uo pipefail

cmake_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
project="$work/project"
pristine="$work/pristine"

put() {  # put <file> <line>...: writes the lines as the file
    local file="$project/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

mkdir -p "$project/cmake"
cp "$cmake_dir/modules.cmake" "$cmake_dir/check_layering.sh" "$project/cmake/"
put CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)' 'project(layering LANGUAGES CXX)' \
    'set(DZ_BUILD_TESTS ON)' 'include(cmake/modules.cmake)' 'add_library(dz_testmain STATIC support/main.cpp)' \
    'add_subdirectory(base)' 'add_subdirectory(low)' 'add_subdirectory(high)'
put support/main.cpp 'int main() { return 0; }'
put base/CMakeLists.txt 'dz_module(dz_base)'
put base/base.h '#pragma once' 'inline int base() { return 1; }'
put base/base.cpp '#include "base/base.h"'
put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base)'
put low/low.h '#pragma once' '#include "base/base.h"' 'inline int low() { return base(); }'
put low/low.cpp '#include "low/low.h"'
put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS)'
put high/high.h '#pragma once' 'int high();'
put high/high.cpp '#include "high/high.h"' '#include "low/low.h"' 'int high() { return low(); }'
put high/tests/high_test.cpp '#include "high/high.h"' '#include "low/low.h"'
cp -r "$project" "$pristine"

if ! cmake -S "$project" -B "$project/build" -G Ninja > "$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    exit 1
fi

failed=0
# check <case> <expected exit status> <text the output must hold>
check() {
    local output status
    output="$("$project/cmake/check_layering.sh" "$project/build" 2>&1)"
    status=$?
    if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<< "$output"; then
        printf 'FAILED %s: expected status %s and the line\n  %s\ngot status %s:\n%s\n\n' "$1" "$2" "$3" "$status" "$output"
        failed=1
    else
        echo "ok     $1"
    fi
    # Back to the project as it was made, the build folder kept.
    rm -rf "${project:?}/base" "$project/low" "$project/high"
    cp -r "$pristine/base" "$pristine/low" "$pristine/high" "$project/"
}

check "each library includes what it declares" 0 "each including what it declares, no dependency loop"

put high/high.cpp '#include "high/high.h"' '#include "low/low.h"' '#include "base/base.h"' 'int high() { return low() + base(); }'
check "what a dependency brings along is not declared" 1 \
    'high/high.cpp:3 includes "base/base.h" of dz_base, which is not among the DEPS of dz_high'

put low/low.cpp '#include "low/low.h"' '' '#include "high/high.h"'
check "a lower library includes a higher one" 1 \
    'low/low.cpp:3 includes "high/high.h" of dz_high, which is not among the DEPS of dz_low'

put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low dz_base)'
check "a library declared that nothing includes" 1 "dz_high declares dz_base, which none of its sources includes"

put high/tests/high_test.cpp '#include "high/high.h"' '#include "base/base.h"'
check "a test includes what neither its library nor TEST_DEPS declares" 1 \
    'high/tests/high_test.cpp:2 includes "base/base.h" of dz_base, which is not among the DEPS or TEST_DEPS of dz_high'

put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS dz_base)'
put high/tests/high_test.cpp '#include "high/high.h"' '#include "base/base.h"'
check "a test includes what TEST_DEPS declares" 0 "each including what it declares"

put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS dz_base)'
check "TEST_DEPS that no test includes" 1 "dz_high_tests declares dz_base, which none of its sources includes"

put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_high)'
put low/low.cpp '#include "low/low.h"' '#include "high/high.h"'
check "a loop" 1 "the libraries depend on one another in a loop"

put low/low.cpp '#include "low/low.h"' '// Functions::ShowMsg( in a comment is no call' 'int ask() { return Functions::ShowMsg(QString(), 0); }'
check "a library below the windows shows a message itself" 1 \
    '  low/low.cpp:3 asks the user itself: int ask() { return Functions::ShowMsg(QString(), 0); }'

put high/high.cpp '#include "high/high.h"' '#include "low/low.h"' 'int high() { return ui::fileDialogs().ask({}, nullptr).accepted; }'
check "a library below the windows asks for a file itself" 1 \
    '  high/high.cpp:3 asks the user itself: int high() { return ui::fileDialogs().ask({}, nullptr).accepted; }'

put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base)' 'add_subdirectory(ui)'
put low/ui/CMakeLists.txt 'dz_module(dz_low_ui DEPS dz_low)'
put low/ui/window.cpp '#include "low/low.h"' 'int window() { return Functions::ShowMsg(QString(), 0); }'
put high/tests/high_test.cpp '#include "high/high.h"' '#include "low/low.h"' 'int t() { return ui::fileDialogs().ask({}, nullptr).accepted; }'
check "a window and a test may ask" 0 "none below the windows asking the user itself"

exit "$failed"
