#!/usr/bin/env bash
# cmake/check_reasons.sh over a small source folder made for it: the conversion in
# platform/core/reasons.cpp, a library source with a catch site that asks it, and the
# tests, benchmarks and test support, which may read what(). Each case plants one file
# and checks the verdict and the line that names the fault.
set -uo pipefail

cmake_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

put() {  # put <file> <line>...: writes the lines as the file
    local file="$tree/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

put platform/core/reasons.cpp 'Told caught() { try { throw; } catch (const std::exception &e) { return {e.what()}; } }'
put lib/store.cpp 'void f() {' '    try { g(); } catch (...) { msg = reasons::caught().reason; }' '}'
put lib/tests/store_test.cpp 'EXPECT_STREQ(e.what(), "x");'
put testsupport/support.cpp 'std::string s = e.what();'
put bench/store_bench.cpp 'error = e.what();'
put fuzz/reader.cpp 'error = e.what();'
put build/lib/moc_store.cpp 'const char *s = e.what();'
put lib/comment.cpp '// the exception'"'"'s what() goes to the log through reasons::caught()'
cp -r "$tree" "$work/pristine"

failures=0
check() {  # check <name> <expected exit> <expected text or empty>
    local name="$1" want="$2" text="$3" got
    bash "$cmake_dir/check_reasons.sh" "$tree" > "$work/out" 2>&1
    got=$?
    if [ "$got" != "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; }; then
        echo "FAIL $name: exit $got (expected $want)${text:+, expected the line: $text}"
        cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
    rm -rf "$tree"
    cp -r "$work/pristine" "$tree"
}

check "the conversion, the tests and the programs beside the program may read what()" 0 ""

put lib/export.cpp 'void f() {' '    } catch (const std::exception &e) {' '        msg = sentence + QString::fromUtf8(e.what());' '}'
check "a catch site that puts the exception's words into a message" 1 "lib/export.cpp:3"

put lib/log.cpp '    } catch (const std::exception *e) {' '        LogErr(0, e->what(), where);'
check "a log line written from what() through a pointer" 1 "lib/log.cpp:2"

put lib/error.h 'struct Refusal : std::runtime_error {' '    QString reason() const { return QString::fromUtf8(what()); }' '};'
check "an exception of the program that reads its own what()" 1 "lib/error.h:2"

put lib/ui/window.cpp 'ShowMsg(QString::fromStdString(e.what ( )), MsgWarning, this);'
check "a window, and blanks inside the call" 1 "lib/ui/window.cpp:1"

put lib/whatever.cpp 'int somewhat() { return whatIs(); }'
check "names that only contain the word" 0 ""

bash "$cmake_dir/check_reasons.sh" "$work/nothing" > "$work/out" 2>&1
if [ $? -ne 2 ]; then
    echo "FAIL a folder that is not the sources is refused"
    failures=$((failures + 1))
else
    echo "ok   a folder that is not the sources is refused"
fi

exit $((failures > 0))
