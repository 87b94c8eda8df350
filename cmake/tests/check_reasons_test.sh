#!/usr/bin/env bash
# cmake/check_reasons.sh over a small project made for it: the places that map the words
# onto the table, a library source with a catch site that asks it, and the tests,
# benchmarks and test support, which may read the words. The build's listing names the
# files as the configuration writes it. Each case plants one file (and lists it when the
# build would) and checks the verdict and the line that names the fault.
set -uo pipefail

cmake_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
build="$work/build"

put() {  # put <file> <line>...: writes the lines as the file, which the build does not list
    local file="$tree/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}
list() {  # list <file>...: the build lists the files as sources of a library
    local f
    for f in "$@"; do printf 'source dz_lib %s\n' "$f" >> "$build/layering.txt"; done
}
add() {  # add <file> <line>...: writes the file and lists it
    put "$@"
    list "$1"
}

mkdir -p "$build"
printf 'root %s\ntarget dz_lib STATIC_LIBRARY\n' "$tree" > "$build/layering.txt"
add platform/core/reasons.cpp 'Told caught() { try { throw; } catch (const std::exception &e) { return {e.what()}; } }' \
    'QString ofSystem(int e) { return logOriginal(system(e), QString::fromLocal8Bit(std::strerror(e))); }' \
    'QString ofFile(const QFileDevice &f, int e) { return logOriginal(system(e), f.errorString()); }'
add platform/db/error.cpp 'Error Error::last(sqlite3 *db) { return engine(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }'
add platform/crypt/cms.cpp 'ERR_error_string_n(code, buf, sizeof buf);'
add platform/zip/zip.cpp 'said = zip_error_strerror(error);'
add platform/xml/errors.cpp 'const xmlError *last = xmlGetLastError();'
add platform/xlsx/book.cpp 'said = lxw_strerror(rc);'
add lib/store.cpp 'void f() {' '    try { g(); } catch (...) { msg = reasons::caught().reason; }' '}'
add lib/tests/store_test.cpp 'EXPECT_STREQ(e.what(), "x");' 'EXPECT_EQ(file.errorString(), strerror(EACCES));'
add testsupport/support.cpp 'std::string s = e.what();'
add bench/store_bench.cpp 'error = e.what();'
add fuzz/reader.cpp 'error = sqlite3_errmsg(db);'
add lib/comment.cpp '// the exception'"'"'s what() goes to the log through reasons::caught()' \
    '/* not file.errorString() nor strerror(errno),' '   which are the libraries'"'"' words */' \
    'const char *quote = "\"", *apostrophe = "'"'"'"; const char c = '"'"'"'"'"';'
put lib/unlisted.cpp 'msg = file.errorString();'
cp -r "$tree" "$work/pristine"
cp "$build/layering.txt" "$work/pristine-listing"

failures=0
check() {  # check <name> <expected exit> <expected text or empty>
    local name="$1" want="$2" text="$3" got
    bash "$cmake_dir/check_reasons.sh" "$build" > "$work/out" 2>&1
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
    cp "$work/pristine-listing" "$build/layering.txt"
}

check "the table's places, the tests, the programs beside the program and a file nobody builds" 0 ""

add lib/export.cpp 'void f() {' '    } catch (const std::exception &e) {' '        msg = sentence + QString::fromUtf8(e.what());' '}'
check "a catch site that puts the exception's words into a message" 1 "lib/export.cpp:3"

add lib/log.cpp '    } catch (const std::exception *e) {' '        LogErr(0, e->what(), where);'
check "a log line written from what() through a pointer" 1 "lib/log.cpp:2"

add lib/error.h 'struct Refusal : std::runtime_error {' '    QString reason() const { return QString::fromUtf8(what()); }' '};'
check "an exception of the program that reads its own what()" 1 "lib/error.h:2"

add lib/ui/window.cpp 'ShowMsg(QString::fromStdString(e.what ( )), MsgWarning, this);'
check "a window, and blanks inside the call" 1 "lib/ui/window.cpp:1"

add lib/split.cpp 'void f() {' '    msg = QString::fromUtf8(e.what' '                            ());' '}'
check "a call split over lines, named by the line it begins on" 1 "lib/split.cpp:2"

add lib/remove.cpp 'if (!file.remove())' '    return fail(QStringLiteral("Nie można usunąć pliku %1!\n[%2]").arg(path, file.errorString()));'
check "Qt's words for a file put into a message" 1 "lib/remove.cpp:2"

add lib/folder.cpp 'QTemporaryDir dir;' 'if (!dir.isValid())' '    return fail(dir->errorString' '                (  ));'
check "Qt's words for a folder, the call split over lines" 1 "lib/folder.cpp:3"

add lib/write.cpp 'why = QString::fromLocal8Bit(std::strerror(errno));'
check "the C library's words" 1 "lib/write.cpp:1"

add platform/db/connection.cpp 'throw Error::engine(rc, QString::fromUtf8(sqlite3_errmsg(db)));'
check "the engine's words outside the engine's mapping" 1 "platform/db/connection.cpp:1"

add lib/sign.cpp 'ERR_error_string_n(ERR_get_error(), buf, sizeof buf);' 'error = buf;'
check "OpenSSL's error queue outside the encryption" 1 "lib/sign.cpp:1"

add lib/unpack.cpp 'msg = QString::fromUtf8(zip_strerror(za));'
check "libzip's words outside the archive's mapping" 1 "lib/unpack.cpp:1"

add lib/parse.cpp 'const xmlError *e = xmlGetLastError();'
check "libxml2's errors outside the document's mapping" 1 "lib/parse.cpp:1"

add lib/sheet.cpp 'msg = lxw_strerror(rc);'
check "the workbook library's words outside the workbook's mapping" 1 "lib/sheet.cpp:1"

add lib/reader.hpp 'inline QString why(const QFile &f) { return f.errorString(); }'
check "a header the build lists, whatever its suffix" 1 "lib/reader.hpp:1"

put lib/parts.inc 'msg = QString::fromLocal8Bit(strerror(errno));'
add lib/parts.cpp '#include "parts.inc"'
check "a file a listed source includes, beside it" 1 "lib/parts.inc:1"

put lib/deep/words.h 'msg = e.what();'
put lib/deep/mid.h '#include "lib/deep/words.h"'
add lib/top.cpp '#include "lib/deep/mid.h"'
check "a file included through another, by its path from the source folder" 1 "lib/deep/words.h:1"

add lib/whatever.cpp 'int somewhat() { return whatIs() + myerrorString() + notstrerror(1); }'
check "names that only contain the words" 0 ""

bash "$cmake_dir/check_reasons.sh" "$work/nothing" > "$work/out" 2>&1
if [ $? -ne 2 ]; then
    echo "FAIL a folder that is no build is refused"
    failures=$((failures + 1))
else
    echo "ok   a folder that is no build is refused"
fi

exit $((failures > 0))
