#!/usr/bin/env bash
# cmake/check_reasons.sh over a small project made for it and built, so that the symbols the
# check reads are the compiler's: the places that map the words onto the table
# (platform/core, platform/db, platform/crypt, platform/zip, platform/xml, platform/xlsx,
# printing), a library of the program, and beside it its tests, a test fixture (testing/),
# a benchmark, a fuzzing program and the test support, which may read the words. The
# project as made passes; then every spelling of the table below is planted at once, each
# in a file of its own, and each must be named by the line it expects.
set -uo pipefail

cmake_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
project="$work/project"
build="$project/build"

put() {  # put <file> <line>...: writes the lines as the file
    local file="$project/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

mkdir -p "$project/cmake"
cp "$cmake_dir/modules.cmake" "$project/cmake/"
put CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)' 'project(reasons LANGUAGES C CXX)' \
    'set(CMAKE_CXX_STANDARD 20)' 'set(CMAKE_EXPORT_COMPILE_COMMANDS ON)' \
    'find_package(Qt6 REQUIRED COMPONENTS Core)' 'find_package(PkgConfig REQUIRED)' \
    'pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)' \
    'pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)' \
    'find_package(OpenSSL REQUIRED)' 'find_package(LibXml2 REQUIRED)' 'include(cmake/modules.cmake)' \
    'foreach(d platform/core platform/db platform/crypt platform/zip platform/xml platform/xlsx printing lib lib/testing other other/testing)' \
    '  add_subdirectory(${d})' 'endforeach()' \
    'add_library(dz_lib_tests STATIC lib/tests/store_test.cpp lib/store.cpp)' \
    'target_link_libraries(dz_lib_tests PRIVATE dz_lib dz_testsupport)' \
    'add_library(dz_bench STATIC bench/store_bench.cpp)' 'target_link_libraries(dz_bench PRIVATE dz_lib)' \
    'add_library(dz_fuzz STATIC fuzz/reader.cpp)' 'target_link_libraries(dz_fuzz PRIVATE dz_lib)' \
    'add_library(dz_testsupport STATIC testsupport/support.cpp)' 'target_link_libraries(dz_testsupport PRIVATE dz_lib)'

put platform/core/CMakeLists.txt 'dz_module(dz_core DEPS Qt6::Core)'
put platform/core/reasons.h '#pragma once' '#include <QString>' '#include <stdexcept>' 'namespace reasons {' \
    'class Failure : public std::runtime_error {' 'public:' \
    '    explicit Failure(const QString &reason, const QString &original = QString()) : std::runtime_error(""), m_reason(reason), m_original(original) {}' \
    '    QString reason() const { return m_reason; }' '    QString original() const { return m_original; }' \
    'private:' '    QString m_reason, m_original;' '};' \
    'struct Told { QString reason; QString logText; };' 'Told caught();' '}'
put platform/core/errorlog.h '#pragma once' '#include <QString>' \
    'namespace Functions { void LogErr(int, const QString &text, const QString &where); void LogMsg(const QString &text, const QString &where); }' \
    'namespace ErrorLog { void message(const QString &text, const QString &where); }'
put platform/core/reasons.cpp '#include <QFile>' '#include <cerrno>' '#include <cstring>' '#include <stdexcept>' \
    '#include <system_error>' \
    'QString caught() { try { throw; } catch (const std::exception &e) { return QString::fromUtf8(e.what()); } }' \
    'QString ofSystem(int e) { return QString::fromLocal8Bit(std::strerror(e)) + qt_error_string(e); }' \
    'QString ofFile(const QFile &f) { return f.errorString(); }' \
    'QString ofCode(int e) { return QString::fromStdString(std::generic_category().message(e)); }' \
    '#include <syslog.h>' 'void logSystem() { syslog(LOG_ERR, "nie można: %m"); }'
put platform/db/CMakeLists.txt 'dz_module(dz_db DEPS PkgConfig::SQLCIPHER dz_core)'
put platform/db/connection.h '#pragma once' '#include "platform/core/reasons.h"' 'namespace db {' \
    'class Error : public reasons::Failure {' 'public:' '    using reasons::Failure::Failure;' \
    '    QString message() const;' '    QString logText() const;' '};' '}'
put platform/db/error.cpp '#include <sqlite3.h>' '#include "platform/db/connection.h"' 'const char *said(sqlite3 *db) { return sqlite3_errmsg(db); }' \
    'QString db::Error::message() const { return original().isEmpty() ? reason() : original(); }' \
    'QString db::Error::logText() const { return reason() + QStringLiteral(" (") + message() + QStringLiteral(")"); }'
put platform/db/exec.cpp '#include <sqlite3.h>' '#include "platform/db/connection.h"' \
    'void exec(sqlite3 *db, const char *sql) { char *err = nullptr; if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) throw db::Error(QString(), QString::fromUtf8(err)); }'
put platform/crypt/CMakeLists.txt 'dz_module(dz_crypt DEPS OpenSSL::Crypto)'
put platform/crypt/cms.cpp '#include <openssl/err.h>' '#include <openssl/x509.h>' \
    'void said(char *buf) { ERR_error_string_n(ERR_get_error(), buf, 256); }' \
    'const char *data() { const char *d = nullptr; ERR_get_error_all(nullptr, nullptr, nullptr, &d, nullptr); return d; }' \
    'const char *cert(long e) { return X509_verify_cert_error_string(e); }'
put platform/zip/CMakeLists.txt 'dz_module(dz_zip DEPS PkgConfig::LIBZIP)'
put platform/zip/zip.cpp '#include <zip.h>' 'const char *said(zip_error_t *e) { return zip_error_strerror(e); }'
put platform/xml/CMakeLists.txt 'dz_module(dz_xml DEPS LibXml2::LibXml2)'
put platform/xml/errors.cpp '#include <libxml/parser.h>' \
    'const char *said(xmlParserCtxtPtr ctxt) { const xmlError *e = xmlGetLastError(); return e ? e->message : ctxt->lastError.message; }' \
    'const char *last() { return xmlLastError.message; }'
put platform/xlsx/CMakeLists.txt 'dz_module(dz_xlsx)'
put platform/xlsx/book.cpp '#include <xlsxwriter.h>' 'const char *said(lxw_error e) { return lxw_strerror(e); }'
put printing/CMakeLists.txt 'dz_module(dz_printing)'
put printing/printsinks.cpp '#include <cups/cups.h>' 'const char *said() { return cupsLastErrorString(); }'
put lib/CMakeLists.txt 'dz_module(dz_lib DEPS dz_core dz_db dz_crypt dz_zip dz_xml dz_xlsx dz_printing)'
put lib/store.cpp '#include <QString>' 'QString caughtReason();' \
    'QString store() { try { throw 1; } catch (...) { return caughtReason(); } }'
put lib/comment.cpp '// the exception'"'"'s what() goes to the log through reasons::caught()' \
    '/* not file.errorString() nor strerror(errno), nor ctxt->lastError,' '   which are the libraries'"'"' words */' \
    'const char *quote = "\"", *apostrophe = "'"'"'", *r = R"(e.what())"; const char c = '"'"'"'"'"';'
put lib/whatever.cpp 'int whatIs(); int myerrorString(); int notstrerror(int);' \
    'int somewhat(const char *what) { return whatIs() + myerrorString() + notstrerror(*what); }' \
    'int parsed(int *error) { int xmlError = 0; *error = xmlError; return *error; }'
# The words the program carries for the log, handed only to the log: a log line, a failure's
# words for the log, a variable, member or parameter named for it, the standard error; a
# message() of another class where no db::Error's is called, an out-parameter left null, a
# literal percent before an m.
put lib/logs.cpp '#include "platform/db/connection.h"' '#include "platform/core/errorlog.h"' '#include <cstdio>' '#include <sqlite3.h>' \
    'using namespace Functions;' 'struct Failed { QString sql; QString logText; };' \
    'QString logged(const db::Error &e, Failed &f) {' \
    '    LogErr(0, e.message(), QStringLiteral("x"));' '    Functions::LogMsg(QStringLiteral("nie: ") + e.original(), {});' \
    '    ErrorLog::message(e.logText(), {});' '    std::fprintf(stderr, "%s\n", qPrintable(e.message()));' \
    '    f = {.sql = QString(), .logText = e.message()};' '    QString logged = e.original();' \
    '    const reasons::Told told = reasons::caught();' '    logged = told.logText;' \
    '    auto fail = [&](const QString &logText, const QString &detail) { LogMsg(logText, {}); return detail; };' \
    '    if (logged.isEmpty()) return fail(reasons::caught().logText, told.reason);' \
    '    if (f.sql.isEmpty()) throw reasons::Failure(told.reason, reasons::caught().logText);' \
    '    return QStringLiteral("%%m baza%1.mdb").arg(1);' '}' \
    'void run(sqlite3 *db) { sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr); sqlite3_exec(db, "VACUUM", 0, 0, NULL); }'
put lib/reminder.cpp '#include <QString>' 'struct Reminder { QString message() const; QString original() const; };' \
    'QString told(const Reminder &r, QString &msg) { msg = QStringLiteral("Uwaga: ") + r.message(); return msg; }'
put lib/unbuilt/unlisted.cpp 'const char *f(const std::exception &e) { return e.what(); }'
put lib/tests/store_test.cpp '#include <QFile>' '#include <cstring>' '#include <stdexcept>' \
    'QString f(const std::exception &e, const QFile &file) { return e.what() + file.errorString() + strerror(1); }'
put lib/testing/CMakeLists.txt 'dz_module(dz_lib_testing DEPS dz_core)'
put lib/testing/words.h '#pragma once' '#include <cstring>' '#include <stdexcept>' \
    'inline const char *fixtureWords(int e) { return strerror(e); }' \
    'inline const char *fixtureWhat(const std::exception &x) { return x.what(); }'
put lib/testing/fixture.cpp '#include "lib/testing/words.h"' 'const char *fixture() { return fixtureWords(1); }'
put bench/store_bench.cpp '#include <stdexcept>' '#include <sqlite3.h>' \
    'const char *f(const std::exception &e, sqlite3 *db) { return *e.what() ? e.what() : sqlite3_errmsg(db); }'
put fuzz/reader.cpp '#include <sqlite3.h>' 'const char *f(sqlite3 *db) { return sqlite3_errmsg(db); }'
put testsupport/support.cpp '#include <stdexcept>' '#include <string>' 'std::string f(const std::exception &e) { return e.what(); }'
put other/CMakeLists.txt 'dz_module(dz_other)'
put other/other.cpp 'int other() { return 1; }'
put other/testing/CMakeLists.txt 'dz_module(dz_other_testing)'
put other/testing/fixture.cpp '#include <cstring>' 'const char *otherFixture(int e) { return strerror(e); }'

# The compiles go through ccache as the program's own do, with the paths taken from the build
# folder, so that a run finds what the last one compiled.
launcher=()
if command -v ccache > /dev/null; then
    export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
build_project() {
    cmake -S "$project" -B "$build" -G Ninja "${launcher[@]}" > "$work/build.log" 2>&1 &&
        cmake --build "$build" --parallel 4 >> "$work/build.log" 2>&1 || {
        echo "FAIL the project made for the check does not build:"
        tail -n 40 "$work/build.log"
        exit 1
    }
}

failures=0
run() {  # run <what> <expected exit>: runs the check, output in $work/out
    bash "$cmake_dir/check_reasons.sh" "$build" > "$work/out" 2>&1
    local got=$?
    if [ "$got" != "$2" ]; then
        echo "FAIL $1: exit $got (expected $2)"
        cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

bash "$cmake_dir/check_reasons.sh" "$work/nothing" > "$work/out" 2>&1
if [ $? -ne 2 ]; then
    echo "FAIL a folder that is no build is refused"
    failures=$((failures + 1))
else
    echo "ok   a folder that is no build is refused"
fi
cmake -S "$project" -B "$build" -G Ninja "${launcher[@]}" > "$work/build.log" 2>&1
run "the objects not built yet are refused" 2

build_project
run "the table's places, the tests (one compiling a source of the program), a fixture, the programs beside the program, comments and a file nobody builds" 0

# The plants, one file each in the program's library: | case | file | expected line | its text.
# A symbol is named with the object's source, a word with its file and line.
table=(
    "the C library's words through Qt" lib/qterror.cpp 'lib/qterror.cpp needs qt_error_string(int)'
    '#include <QString>|#include <cerrno>|QString f() { return qt_error_string(errno); }'
    "std::error_code's message" lib/code.cpp 'lib/code.cpp needs std::_V2::generic_category()'
    '#include <system_error>|#include <string>|std::string f(int e) { return std::error_code(e, std::generic_category()).message(); }'
    "the generic category's message" lib/generic.cpp 'lib/generic.cpp needs std::_V2::generic_category()'
    '#include <system_error>|#include <string>|std::string f(int e) { return std::generic_category().message(e); }'
    "the system category's message" lib/system.cpp 'lib/system.cpp needs std::_V2::system_category()'
    '#include <system_error>|#include <string>|std::string f(int e) { return std::system_category().message(e); }'
    "the C library's description of a number" lib/desc.cpp 'lib/desc.cpp needs strerrordesc_np'
    '#include <cstring>|const char *f(int e) { return strerrordesc_np(e); }'
    "CUPS's words outside the print sink" lib/cups.cpp 'lib/cups.cpp needs cupsLastErrorString'
    '#include <cups/cups.h>|const char *f() { return cupsLastErrorString(); }'
    "OpenSSL's words for a certificate" lib/cert.cpp 'lib/cert.cpp needs X509_verify_cert_error_string'
    '#include <openssl/x509.h>|const char *f(long e) { return X509_verify_cert_error_string(e); }'
    "a pointer to the engine's words" lib/pointer.cpp 'lib/pointer.cpp needs sqlite3_errmsg'
    '#include <sqlite3.h>|const char *(*said)(sqlite3 *) = &sqlite3_errmsg;|const char *f(sqlite3 *db) { return said(db); }'
    "a pointer to what()" lib/memberpointer.cpp 'lib/memberpointer.cpp:3 '
    '#include <stdexcept>|const char *f(const std::exception &e) {|    auto said = &std::exception::what;|    return (e.*said)();|}'
    "a #define of errorString" lib/define.cpp 'lib/define.cpp needs QIODevice::errorString() const'
    '#include <QFile>|#define WORDS errorString|QString f(const QFile &file) { return file.WORDS(); }'
    "a backslash and a line break before ()" lib/splice.cpp 'lib/splice.cpp needs QIODevice::errorString() const'
    '#include <QFile>|QString f(const QFile &file) { return file.errorString\|(); }'
    "a backslash and a line break inside what" lib/splicewhat.cpp 'lib/splicewhat.cpp:2 '
    '#include <stdexcept>|const char *f(const std::exception &e) { return e.wh\|at(); }'
    "libxml2's error record read as a member" lib/xmlmember.cpp 'lib/xmlmember.cpp:2 '
    '#include <libxml/parser.h>|const char *f(xmlParserCtxtPtr ctxt) { return ctxt->lastError.message; }'
    "a fixture's header included from the program: its symbols" lib/usesfixture.cpp 'lib/usesfixture.cpp needs strerror'
    '#include "lib/testing/words.h"|const char *f(int e, const std::exception &x) { return *fixtureWhat(x) ? fixtureWords(e) : ""; }'
    "a fixture's header included from the program: its words" lib/usesfixture2.cpp 'lib/testing/words.h:5 '
    '#include "lib/testing/words.h"|int g() { return 1; }'
    "a catch site that puts the exception's words into a message" lib/export.cpp 'lib/export.cpp:4 '
    '#include <QString>|#include <stdexcept>|QString f(QString sentence) { try { throw 1; }|    catch (const std::exception &e) { return sentence + QString::fromUtf8(e.what()); } return {}; }'
    "a log line written from what() through a pointer" lib/log.cpp 'lib/log.cpp:2 '
    '#include <stdexcept>|const char *f(const std::exception *e) { return e->what(); }'
    "an exception of the program that reads its own what()" lib/error.cpp 'lib/error.cpp:3 '
    '#include <QString>|#include <stdexcept>|struct Refusal : std::runtime_error { using runtime_error::runtime_error; QString reason() const { return QString::fromUtf8(what()); } };|QString f() { return Refusal("x").reason(); }'
    "a call of what() split over lines" lib/split.cpp 'lib/split.cpp:2 '
    '#include <stdexcept>|const char *f(const std::exception &e) { return e.what||    ( ); }'
    "Qt's words for a file put into a message" lib/remove.cpp 'lib/remove.cpp needs QIODevice::errorString() const'
    '#include <QFile>|QString f(QFile &file) { if (!file.remove()) return QStringLiteral("Nie można usunąć pliku.\n[%1]").arg(file.errorString()); return {}; }'
    "Qt's words for a folder, the call split over lines" lib/folder.cpp 'lib/folder.cpp needs QTemporaryDir::errorString() const'
    '#include <QTemporaryDir>|QString f() { QTemporaryDir dir; return dir.errorString|      (  ); }'
    "the C library's words" lib/write.cpp 'lib/write.cpp needs strerror'
    '#include <cerrno>|#include <cstring>|const char *f() { return std::strerror(errno); }'
    "the engine's words outside the engine's mapping" platform/db/connection.cpp 'platform/db/connection.cpp needs sqlite3_errmsg'
    '#include <sqlite3.h>|const char *f(sqlite3 *db) { return sqlite3_errmsg(db); }'
    "OpenSSL's error queue outside the encryption" lib/sign.cpp 'lib/sign.cpp needs ERR_error_string_n'
    '#include <openssl/err.h>|void f(char *buf) { ERR_error_string_n(ERR_get_error(), buf, 256); }'
    "libzip's words outside the archive's mapping" lib/unpack.cpp 'lib/unpack.cpp needs zip_strerror'
    '#include <zip.h>|const char *f(zip_t *za) { return zip_strerror(za); }'
    "libxml2's errors outside the document's mapping" lib/parse.cpp 'lib/parse.cpp needs xmlGetLastError'
    '#include <libxml/xmlerror.h>|int f() { return xmlGetLastError() != nullptr; }'
    "libxml2's error record outside the document's mapping" lib/xmltype.cpp 'lib/xmltype.cpp:2 '
    '#include <libxml/xmlerror.h>|const char *f(const xmlError *e) { return e->message; }'
    "the workbook library's words outside the workbook's mapping" lib/sheet.cpp 'lib/sheet.cpp needs lxw_strerror'
    '#include <xlsxwriter.h>|const char *f(lxw_error e) { return lxw_strerror(e); }'
    "a header of another suffix, used" lib/readeruse.cpp 'lib/readeruse.cpp needs QIODevice::errorString() const'
    '#include "lib/reader.hpp"|QString g(const QFile &f) { return why(f); }'
    "a header of another suffix, its words" lib/reader.hpp 'lib/reader.hpp:3 '
    '#include <QFile>|#include <stdexcept>|inline QString why(const QFile &f, const std::exception *e = nullptr) { return e ? QString::fromUtf8(e->what()) : f.errorString(); }'
    "a file a source includes, beside it" lib/parts.cpp 'lib/parts.cpp needs strerror'
    '#include <cerrno>|#include <cstring>|const char *f() {|#include "parts.inc"|}'
    "a file included through another" lib/top.cpp 'lib/deep/words.h:2 '
    '#include "lib/deep/mid.h"|const char *g() { return "x"; }'
    "a fixture the program links" other/CMakeLists.txt 'other/testing/fixture.cpp needs strerror'
    'dz_module(dz_other DEPS dz_other_testing)'
    "a db::Error's message() put into a message" lib/dbmessage.cpp 'lib/dbmessage.cpp:3 '
    '#include "platform/db/connection.h"|QString f(const db::Error &e) {|    return QStringLiteral("Błąd bazy danych.\n[%1]").arg(e.message()); }'
    "a failure's original() put into a message" lib/original.cpp 'lib/original.cpp:2 '
    '#include "platform/core/reasons.h"|QString f(const reasons::Failure &e, QString &msg) { msg = QStringLiteral("Błąd: ") + e.original(); return msg; }'
    "the log's text of what was caught shown" lib/shown.cpp 'lib/shown.cpp:3 '
    '#include "platform/core/reasons.h"|void ShowMsg(const QString &);|void f() { try { throw 1; } catch (...) { ShowMsg(reasons::caught().logText); } }'
    "the log's text of what was caught given back as the message" lib/told.cpp 'lib/told.cpp:2 '
    '#include "platform/core/reasons.h"|QString f() { const reasons::Told told = reasons::caught(); return told.logText; }'
    "a db::Error's log text in a message" lib/dblog.cpp 'lib/dblog.cpp:2 '
    '#include "platform/db/connection.h"|void f(const db::Error &e, QString &error) { error = QStringLiteral("Nie zapisano.") + e.logText(); }'
    "the log's text handed to a parameter named for no log" lib/param.cpp 'lib/param.cpp:3 '
    '#include "platform/core/reasons.h"|QString fail(const QString &operation, const QString &description) { return operation + description; }|QString f() { return fail(QStringLiteral("x"), reasons::caught().logText); }'
    "a failure's own original() read as its reason" lib/own.cpp 'lib/own.cpp:2 '
    '#include "platform/core/reasons.h"|struct Refused : reasons::Failure { using Failure::Failure; QString why() const { return reason() + original(); } };'
    "SQLite's words through sqlite3_exec's error out-parameter" lib/exec.cpp 'lib/exec.cpp:2 '
    '#include <sqlite3.h>|const char *f(sqlite3 *db, char **err) { sqlite3_exec(db, "VACUUM", nullptr, nullptr, err); return *err; }'
    "SQLite's words through sqlite3_get_table's error out-parameter" lib/table.cpp 'lib/table.cpp:3 '
    '#include <sqlite3.h>|char *f(sqlite3 *db) { char **rows = nullptr, *err = nullptr; int n = 0, m = 0;|    sqlite3_get_table(db, "SELECT 1", &rows, &n, &m, &err); return err; }'
    "OpenSSL's words through the data of its error queue" lib/errdata.cpp 'lib/errdata.cpp needs ERR_get_error_all'
    '#include <openssl/err.h>|const char *f() { const char *data = nullptr; int flags = 0; ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags); return data; }'
    "OpenSSL's words peeked at in its error queue" lib/errpeek.cpp 'lib/errpeek.cpp needs ERR_peek_error_data'
    '#include <openssl/err.h>|const char *f() { const char *data = nullptr; int flags = 0; ERR_peek_error_data(&data, &flags); return data; }'
    "libxml2's words through the xmlLastError macro: its symbol" lib/xmllast.cpp 'lib/xmllast.cpp needs __xmlLastError'
    '#include <libxml/globals.h>|const char *f() { return xmlLastError.message; }'
    "libxml2's words through the xmlLastError macro: its name" lib/xmllast.cpp 'lib/xmllast.cpp:2 '
    '#include <libxml/globals.h>|const char *f() { return xmlLastError.message; }'
    "the C library's words through %m in a format" lib/percentm.cpp 'lib/percentm.cpp:2 '
    '#include <cstdio>|void f(char *buf) { std::snprintf(buf, 64, "Nie można zapisać: %m"); }'
    "the C library's words through %m after a literal percent" lib/percentm2.cpp 'lib/percentm2.cpp:2 '
    '#include <QString>|QString f() { return QString::asprintf("100%% pliku: %%%m"); }'
)
put lib/parts.inc 'return std::strerror(errno);'
# Every symbol the check looks for, each needed by one of two files of the program's library
# and each to be named there: a symbol the check no longer looks for fails its line. The C
# functions are declared by hand, so that no header stands in the way.
c_symbols=(strerror strerror_r __xpg_strerror_r strerror_l strerrordesc_np strerrorname_np gai_strerror hstrerror dlerror perror
    sqlite3_errmsg sqlite3_errmsg16 sqlite3_errstr
    ERR_error_string ERR_error_string_n ERR_reason_error_string ERR_lib_error_string ERR_func_error_string ERR_print_errors
    ERR_print_errors_fp ERR_print_errors_cb X509_verify_cert_error_string ERR_get_error_all ERR_get_error_line
    ERR_get_error_line_data ERR_peek_error_all ERR_peek_error_line ERR_peek_error_func ERR_peek_error_data
    ERR_peek_error_line_data ERR_peek_last_error_all ERR_peek_last_error_line ERR_peek_last_error_func
    ERR_peek_last_error_data ERR_peek_last_error_line_data
    zip_strerror zip_file_strerror zip_error_strerror zip_error_to_str
    xmlGetLastError xmlCtxtGetLastError xmlCopyError xmlFormatError xmlSetGenericErrorFunc xmlSetStructuredErrorFunc
    xmlThrDefSetGenericErrorFunc xmlTextReaderSetErrorHandler xmlSchemaSetValidErrors __xmlLastError xmlLastError
    lxw_strerror cupsLastErrorString ippErrorString httpStatus httpStatusString)
put lib/csymbols.cpp "extern \"C\" { $(printf 'int %s(); ' "${c_symbols[@]}")}" \
    "int (*const used[])() = {$(printf '%s, ' "${c_symbols[@]}")};"
cxx_symbols=('qt_error_string(int)' 'QIODevice::errorString() const' 'QTemporaryDir::errorString() const'
    'QLibrary::errorString() const' 'std::_V2::generic_category()' 'std::_V2::system_category()' 'std::iostream_category()'
    'std::future_category()' 'std::error_code::default_error_condition() const' 'typeinfo for std::_V2::error_category'
    'typeinfo for std::system_error' 'typeinfo for std::future_error' 'typeinfo for std::ios_base::failure[abi:cxx11]'
    'typeinfo for std::filesystem::__cxx11::filesystem_error')
put lib/cxxsymbols.cpp '#include <filesystem>' '#include <future>' '#include <ios>' '#include <system_error>' '#include <typeinfo>' \
    'class QString;' 'class QIODevice { public: QString errorString() const; };' \
    'class QTemporaryDir { public: QString errorString() const; };' 'class QLibrary { public: QString errorString() const; };' \
    'QString qt_error_string(int);' 'QString (*qtError)(int) = &qt_error_string;' \
    'QString (QIODevice::*device)() const = &QIODevice::errorString;' \
    'QString (QTemporaryDir::*folder)() const = &QTemporaryDir::errorString;' \
    'QString (QLibrary::*library)() const = &QLibrary::errorString;' \
    'const std::error_category &(*categories[])() noexcept = {&std::generic_category, &std::system_category, &std::iostream_category, &std::future_category};' \
    'const std::type_info *types[] = {&typeid(std::error_category), &typeid(std::system_error), &typeid(std::future_error),' \
    '    &typeid(std::ios_base::failure), &typeid(std::filesystem::filesystem_error)};' \
    'bool same(const std::error_code &c, const std::error_condition &d) { return c.default_error_condition() == d; }'
put lib/deep/mid.h '#pragma once' '#include "lib/deep/words.h"'
put lib/deep/words.h '#include <stdexcept>' 'inline const char *deep(const std::exception &e) { return e.what(); }'
for ((i = 0; i < ${#table[@]}; i += 4)); do
    IFS='|' read -r -a lines <<< "${table[i + 3]}"
    put "${table[i + 1]}" "${lines[@]}"
done
build_project
run "the planted spellings are refused" 1
for ((i = 0; i < ${#table[@]}; i += 4)); do
    if grep -qF -- "${table[i + 2]}" "$work/out"; then
        echo "ok     ${table[i]}"
    else
        echo "FAIL   ${table[i]}: no line $(printf '%q' "${table[i + 2]}")"
        failures=$((failures + 1))
    fi
done
missing=0
for symbol in "${c_symbols[@]}"; do
    grep -qF -- "lib/csymbols.cpp needs $symbol (" "$work/out" || { echo "FAIL   the symbol $symbol is not named"; missing=$((missing + 1)); }
done
for symbol in "${cxx_symbols[@]}"; do
    grep -qF -- "lib/cxxsymbols.cpp needs $symbol (" "$work/out" || { echo "FAIL   the symbol $symbol is not named"; missing=$((missing + 1)); }
done
[ "$missing" -eq 0 ] && echo "ok     each of the ${#c_symbols[@]} C functions and ${#cxx_symbols[@]} symbols of Qt and the standard library the check looks for is named"
failures=$((failures + missing))
if grep -E '^  .*(store\.cpp|comment\.cpp|whatever\.cpp|logs\.cpp|reminder\.cpp|unlisted|lib/tests/|lib/testing/fixture\.cpp|bench/|fuzz/|testsupport/|platform/(core/|db/(error|exec)|crypt/|zip/|xml/|xlsx/)|printing/)' "$work/out"; then
    echo "FAIL   a place that may read the words is named among the plants"
    failures=$((failures + 1))
else
    echo "ok     the places that may read the words stay unnamed among the plants"
fi

exit $((failures > 0))
