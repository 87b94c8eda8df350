#!/usr/bin/env bash
# cmake/check_layering.sh over a small project made for it: three libraries in a line,
# dz_base <- dz_low <- dz_high, and the tests of dz_high; beside them the asking side as the
# program has it: the services dz_ui (platform/ui, over Qt6::Widgets), the plain questions
# dz_pytania, the shell dz_shell (linking dz_ui privately for its message box, shell/msgbox.h,
# and its own questions, shell/pytania.h), the shell's files dz_shell_files, and a window
# library dz_high_ui; and a second window library dz_users_ui (the login, Logowanie) with a
# library below it, dz_settlements. Each case changes a file or two of the project as it was
# made, builds what it changed (so that the objects the check reads are the compiler's) and
# checks the verdict and the line that names the fault.
#
# The project is configured and built once in each of a few folders of its own, and each
# folder kept as built; a case starts from its folder put back as built, mtimes and all, so
# that ninja compiles only what the case changes. The folders work side by side, each taking
# the next case no other has taken, and the verdicts are told in the cases' order.
set -uo pipefail

cmake_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
project="$work/source"

put() {  # put <file> <line>...: writes the lines as the file
    local file="$project/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

mkdir -p "$project/cmake"
cp "$cmake_dir/modules.cmake" "$cmake_dir/check_layering.sh" "$cmake_dir/buildobjects.sh" "$project/cmake/"
put CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)' 'project(layering LANGUAGES CXX)' \
    'find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)' \
    'set(CMAKE_EXPORT_COMPILE_COMMANDS ON)' 'set(DZ_BUILD_TESTS ON)' 'include(cmake/modules.cmake)' 'add_library(dz_testmain STATIC support/main.cpp)' \
    'add_subdirectory(platform/pytania)' 'add_subdirectory(platform/ui)' 'add_subdirectory(shell)' \
    'add_subdirectory(base)' 'add_subdirectory(low)' 'add_subdirectory(high)' \
    'add_subdirectory(users/ui)' 'add_subdirectory(settlements)'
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
put platform/pytania/CMakeLists.txt 'dz_module(dz_pytania)'
put platform/pytania/pytania.h '#pragma once' 'namespace ui { struct Pytania { int (*komunikat)(const char *) = nullptr; }; }'
put platform/pytania/pytania.cpp '#include "platform/pytania/pytania.h"'
put platform/ui/CMakeLists.txt 'dz_module(dz_ui DEPS dz_pytania Qt6::Widgets)'
put platform/ui/messageservice.h '#pragma once' '#include "platform/pytania/pytania.h"' \
    'namespace ui { struct MessageService { int show(const char *); }; MessageService &messages(); }'
put platform/ui/messageservice.cpp '#include "platform/ui/messageservice.h"' '#include <QMessageBox>' \
    'int ui::MessageService::show(const char *) { return QMessageBox::warning(nullptr, {}, {}); }' \
    'ui::MessageService &ui::messages() { static MessageService m; return m; }'
put shell/CMakeLists.txt 'dz_module(dz_shell DEPS dz_base dz_pytania PRIVATE_DEPS dz_ui Qt6::Widgets)' \
    'add_subdirectory(files)'
put shell/functions.h '#pragma once' '#include "base/base.h"' 'namespace Functions { inline int two() { return 2 * base(); } }'
put shell/msgbox.h '#pragma once' '#include "platform/pytania/pytania.h"' \
    'namespace Functions { int ShowMsg(const char *prompt); ui::Pytania PytaniaOkna(); }'
put shell/msgbox.cpp '#include "shell/msgbox.h"' '#include "platform/ui/messageservice.h"' '#include <QApplication>' \
    'int Functions::ShowMsg(const char *prompt) { return ui::messages().show(prompt); }'
put shell/pytania.h '#pragma once' '#include "platform/pytania/pytania.h"' 'namespace Global { const ui::Pytania &pytania(); }'
put shell/pytania.cpp '#include "shell/pytania.h"' '#include "shell/msgbox.h"' \
    'const ui::Pytania &Global::pytania() { static ui::Pytania p = Functions::PytaniaOkna(); return p; }'
put shell/files/CMakeLists.txt 'dz_module(dz_shell_files DEPS dz_shell)'
put shell/files/files.cpp '#include "shell/pytania.h"' 'int warn() { return Global::pytania().komunikat("!"); }'
put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS)' 'add_subdirectory(ui)'
put high/ui/CMakeLists.txt 'dz_module(dz_high_ui DEPS dz_high dz_shell dz_ui Qt6::Widgets Qt6::PrintSupport)'
put high/ui/window.cpp '#include "high/high.h"' '#include "platform/ui/messageservice.h"' '#include "shell/msgbox.h"' \
    '#include "shell/pytania.h"' '#include <QMessageBox>' '#include <QPrintDialog>' \
    'int window() { return Functions::ShowMsg("?") + ui::messages().show("?") + high(); }'
put users/ui/CMakeLists.txt 'dz_module(dz_users_ui DEPS dz_shell)'
put users/ui/logowanie.h '#pragma once' 'namespace Logowanie { bool LogowanieOK(); }'
put users/ui/logowanie.cpp '#include "users/ui/logowanie.h"' '#include "shell/msgbox.h"' \
    'bool Logowanie::LogowanieOK() { return Functions::ShowMsg("Hasło?") == 1; }'
put settlements/CMakeLists.txt 'dz_module(dz_settlements DEPS dz_base)'
put settlements/rozliczenie.cpp '#include "base/base.h"' 'int rozlicz() { return base(); }'

# The folders side by side, each made from the project as written and kept as built: the
# first configured and built here, the others by the workers below. Their compiles, and the
# cases', go through ccache as the program's own do, with the paths taken from the folder
# where each is compiled: a folder finds what the first compiled, and a run what the last
# one did.
folders=4
if command -v ccache > /dev/null; then
    export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
    launcher=()
fi
# prepare <k>: the folder f<k>, built, and its copy f<k>.built as it was then.
prepare() {
    cp -r "$work/source" "$work/f$1" &&
        cmake -S "$work/f$1" -B "$work/f$1/build" -G Ninja "${launcher[@]}" > "$work/f$1.log" 2>&1 &&
        cmake --build "$work/f$1/build" --parallel 4 >> "$work/f$1.log" 2>&1 &&
        cp -a "$work/f$1" "$work/f$1.built" || {
        echo "FAILED the project made for the check does not build:"
        tail -n 40 "$work/f$1.log"
        return 1
    }
}
prepare 0 || exit 1
# The path of Qt's widget library, as the project's build found it.
qtwidgets="$(awk '$1 == "qtlib" && $2 == "Qt6::Widgets" { print $3 }' "$work/f0/build/layering.txt")"

# The cases, each a function `plant` that changes the project (in $project) and the verdict
# it expects: expect <case> <exit status> <text the output must hold>... (@folder@ for the
# folder the case runs in).
names=() statuses=() lines=()
expect() {
    local n=${#names[@]}
    names+=("$1") statuses+=("$2") lines+=("$(printf '%s\n' "${@:3}")")
    eval "$(declare -f plant | sed "1s/^plant /plant_$n /")"
}

plant() { :; }
expect "each library includes what it declares" 0 "each including what it declares, no dependency loop"

plant() { put high/high.cpp '#include "high/high.h"' '#include "low/low.h"' '#include "base/base.h"' 'int high() { return low() + base(); }'; }
expect "what a dependency brings along is not declared" 1 \
    'high/high.cpp:3 includes "base/base.h" of dz_base, which is not among the DEPS of dz_high'

plant() { put low/low.cpp '#include "low/low.h"' '' '#include "high/high.h"'; }
expect "a lower library includes a higher one" 1 \
    'low/low.cpp:3 includes "high/high.h" of dz_high, which is not among the DEPS of dz_low'

plant() { put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low dz_base)'; }
expect "a library declared that nothing includes" 1 "dz_high declares dz_base, which none of its sources includes"

plant() { put high/tests/high_test.cpp '#include "high/high.h"' '#include "base/base.h"'; }
expect "a test includes what neither its library nor TEST_DEPS declares" 1 \
    'high/tests/high_test.cpp:2 includes "base/base.h" of dz_base, which is not among the DEPS or TEST_DEPS of dz_high'

plant() {
    put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS dz_base)' 'add_subdirectory(ui)'
    put high/tests/high_test.cpp '#include "high/high.h"' '#include "base/base.h"'
}
expect "a test includes what TEST_DEPS declares" 0 "each including what it declares"

plant() { put high/CMakeLists.txt 'dz_module(dz_high DEPS dz_low TEST_DEPS dz_base)' 'add_subdirectory(ui)'; }
expect "TEST_DEPS that no test includes" 1 "dz_high_tests declares dz_base, which none of its sources includes"

plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_high)'
    put low/low.cpp '#include "low/low.h"' '#include "high/high.h"'
}
expect "a loop" 1 "the libraries depend on one another in a loop"

plant() { put high/high.cpp '#include "high/high.h"' '#include "low/low.h"' '#include <base/base.h>' 'int high() { return low() + base(); }'; }
expect "a header written in angle brackets is read as one in quotes" 1 \
    'high/high.cpp:3 includes <base/base.h> of dz_base, which is not among the DEPS of dz_high'

# The ways a library below the windows could ask the user itself, each with the include
# it cannot do without.
plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_ui)'
    put low/low.cpp '#include "low/low.h"' '#include "platform/ui/messageservice.h"' 'int ask() { return ui::messages().show("?"); }'
}
expect "a library below the windows lists the services" 1 \
    '  dz_low links dz_ui, which no library below the windows may'
expect "a library below the windows includes the services" 1 \
    '  low/low.cpp:2 includes "platform/ui/messageservice.h" (a header of dz_ui, the message box and file dialog services)'

plant() { put low/low.cpp '#include "low/low.h"' '#include <platform/ui/messageservice.h>' 'int ask() { return ui::messages().show("?"); }'; }
expect "a library below the windows includes the services in angle brackets" 1 \
    '  low/low.cpp:2 includes <platform/ui/messageservice.h> of dz_ui, which is not among the DEPS of dz_low'

plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_shell)'
    put low/low.cpp '#include "low/low.h"' '#include "shell/msgbox.h"' 'using namespace Functions;' 'int ask() { return ShowMsg("?") + low(); }'
}
expect "a library below the windows shows the message box" 1 \
    '  low/low.cpp:2 includes "shell/msgbox.h" (the windows'"'"' message box)'

plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_shell)'
    put shell/functions.h '#pragma once' '#include "base/base.h"' '#include "shell/msgbox.h"'
    put low/low.cpp '#include "low/low.h"' '#include "shell/functions.h"' 'int ask() { return Functions::ShowMsg ("?"); }'
}
expect "a library below the windows reaches the message box through a header it may include" 1 \
    '  low/low.cpp:2 includes "shell/functions.h", which reaches "shell/msgbox.h" (the windows'"'"' message box)'

plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_shell)'
    put low/low.cpp '#include "low/low.h"' '#include "shell/pytania.h"' 'int ask() { return Global::pytania().komunikat("?"); }'
}
expect "a library below the windows other than the shell asks the shell's own questions" 1 \
    '  low/low.cpp:2 includes "shell/pytania.h" (the shell'"'"'s own questions)'

for widget in QMessageBox QtWidgets/QWidget QPrintDialog; do
    eval "plant() { put low/low.cpp '#include \"low/low.h\"' '#include <$widget>' 'int ask() { return QMessageBox::warning(nullptr, {}, {}); }'; }"
    expect "a library below the windows includes <$widget>" 1 "  low/low.cpp:2 includes <$widget> (a Qt widget header)"
done

plant() {
    put shell/CMakeLists.txt 'dz_module(dz_shell DEPS dz_base dz_pytania dz_ui PRIVATE_DEPS Qt6::Widgets)' 'add_subdirectory(files)'
}
expect "the shell passes the services on" 1 \
    '  dz_shell passes dz_ui on to the libraries that list it: it links it in PRIVATE_DEPS'

plant() { put high/tests/high_test.cpp '#include "high/high.h"' '#include "low/low.h"' '#include <QMessageBox>'; }
expect "a window, the shell's own pieces and a test may ask" 0 "none below the windows linking a window library"

# A window library or Qt's widgets linked from below, however the link is spelled: each
# spelling in a library below of its own, links/<n>, as it would list it, with what its
# sources need to keep the other rules quiet; all planted at once, each to be named. The
# check reads the links the build evaluates. | the link | its DEPS | whether it calls the
# login | the line.
links=(
    "the widgets" 'Qt6::Widgets' no 'links Qt6::Widgets, which no library below the windows may'
    "a window library" 'dz_users_ui' yes 'links dz_users_ui, which no library below the windows may'
    "a window library for the build alone" '$<BUILD_INTERFACE:dz_users_ui>' yes 'links dz_users_ui, which no library below the windows may'
    "the widgets for the link alone" '$<LINK_ONLY:Qt6::Widgets>' no 'links Qt6::Widgets, which no library below the windows may'
    "the widgets by their plain name" 'Qt6Widgets' no 'links Qt6Widgets, which no library below the windows may'
    "the widgets by -l" '-lQt6Widgets' no 'links -lQt6Widgets, which no library below the windows may'
    "the widgets by the path of their library" "$qtwidgets" no "links $qtwidgets, which no library below the windows may"
    "a window library by the path of its archive" '$<TARGET_FILE:dz_users_ui>' no 'links @folder@/build/users/ui/libdz_users_ui.a, which no library below the windows may'
    "a window library through an INTERFACE library" 'dz_login' no 'links dz_login, which brings dz_users_ui along, which no library below the windows may link'
    "the widgets through an INTERFACE library" 'dz_widgets' no 'links dz_widgets, which brings Qt6::Widgets along, which no library below the windows may link'
    "the widgets by name through an INTERFACE library" 'dz_widgetsbyname' no 'links dz_widgetsbyname, which brings Qt6Widgets along, which no library below the windows may link'
)
plant() {
    local i n
    put links/CMakeLists.txt 'add_library(dz_login INTERFACE)' 'target_link_libraries(dz_login INTERFACE dz_users_ui)' \
        'add_library(dz_widgets INTERFACE)' 'target_link_libraries(dz_widgets INTERFACE Qt6::Widgets)' \
        'add_library(dz_widgetsbyname INTERFACE)' 'target_link_libraries(dz_widgetsbyname INTERFACE Qt6Widgets)'
    for ((i = 0; i < ${#links[@]}; i += 4)); do
        n=$((i / 4))
        echo "add_subdirectory($n)" >> "$project/links/CMakeLists.txt"
        put "links/$n/CMakeLists.txt" "dz_module(dz_links_$n DEPS dz_base ${links[i + 1]})"
        if [ "${links[i + 2]}" = yes ]; then
            put "links/$n/links.cpp" '#include "base/base.h"' '#include "users/ui/logowanie.h"' \
                "int links$n() { return Logowanie::LogowanieOK() ? base() : 0; }"
        else
            put "links/$n/links.cpp" '#include "base/base.h"' "int links$n() { return base(); }"
        fi
    done
    echo 'add_subdirectory(links)' >> "$project/CMakeLists.txt"
}
expected=()
for ((i = 0; i < ${#links[@]}; i += 4)); do
    expected+=("  dz_links_$((i / 4)) ${links[i + 3]}")
done
expect "a library below the windows links a window library or the widgets, however the link is written: $(
    for ((i = 0; i < ${#links[@]}; i += 4)); do printf '%s%s' "${links[i]}" "$([ $((i + 4)) -lt ${#links[@]} ] && echo ', ')"; done)" \
    1 "${expected[@]}"

plant() {
    put low/CMakeLists.txt 'dz_module(dz_low DEPS dz_base dz_users_ui)'
    put low/low.cpp '#include "low/low.h"' '#include "users/ui/logowanie.h"' 'int ask() { return Logowanie::LogowanieOK(); }'
}
expect "a library below the windows links one that brings a window library along" 1 \
    '  dz_high links dz_low, which brings dz_users_ui along, which no library below the windows may link'

# A window library reached from below by what an object needs.
plant() {
    put settlements/rozliczenie.cpp '#include "base/base.h"' 'namespace Logowanie { bool LogowanieOK(); }' \
        'int rozlicz() { return Logowanie::LogowanieOK() ? base() : 0; }'
}
expect "a library below the windows declares the login itself and calls it" 1 \
    '  settlements/rozliczenie.cpp (dz_settlements) needs Logowanie::LogowanieOK() of dz_users_ui, a library of the windows'

plant() {
    put settlements/rozliczenie.cpp '#include "base/base.h"' 'class QApplication { public: static void beep(); };' \
        'int rozlicz() { QApplication::beep(); return base(); }'
}
expect "a library below the windows declares a widget function itself and calls it" 1 \
    '  settlements/rozliczenie.cpp (dz_settlements) needs QApplication::beep() of Qt6::Widgets, a library of the windows'

plant() {
    put settlements/CMakeLists.txt 'dz_module(dz_settlements DEPS dz_base Qt6::PrintSupport)'
    put settlements/rozliczenie.cpp '#include "base/base.h"' '#include <QPrinter>' 'class QPrintDialog { public: int exec(); };' \
        'int rozlicz(QPrintDialog *d) { QPrinter p; return d->exec() + base(); }'
}
expect "a library below the windows that prints declares the print dialog itself and calls it" 1 \
    '  settlements/rozliczenie.cpp (dz_settlements) needs QPrintDialog::exec() of Qt6::PrintSupport, a library of the windows'

plant() {
    put settlements/CMakeLists.txt 'dz_module(dz_settlements DEPS dz_base Qt6::PrintSupport)'
    put settlements/rozliczenie.cpp '#include "base/base.h"' '#include <QPrinter>' 'int rozlicz() { QPrinter p; return p.resolution() + base(); }'
}
expect "a library below the windows prints through a printer of its own" 0 "none below the windows linking a window library"

plant() { rm -rf "$project/build/low"; unbuilt=1; }
expect "objects that are not built are refused" 2 "are not built (build first)"

# run <n> in folder <k>: the case's verdict into $work/verdict.<n>.
run() {
    local n=$1 k=$2 output status unbuilt=
    project="$work/f$k"
    rm -rf "$project" && cp -a "$work/f$k.built" "$project"
    "plant_$n"
    # Whatever does not compile (a header the case takes away) leaves its object unbuilt.
    [ -n "$unbuilt" ] || cmake --build "$project/build" --parallel 2 -- -k 0 > "$work/build.$n.log" 2>&1
    output="$("$project/cmake/check_layering.sh" "$project/build" 2>&1)"
    status=$?
    local line missing=()
    while IFS= read -r line; do
        line="${line//@folder@/$project}"
        grep -qF -- "$line" <<< "$output" || missing+=("$line")
    done <<< "${lines[n]}"
    if [ "$status" -ne "${statuses[n]}" ] || [ ${#missing[@]} -gt 0 ]; then
        printf 'FAILED %s: expected status %s, got %s, and no line\n%s\nin:\n%s\n\n' "${names[n]}" "${statuses[n]}" \
            "$status" "$(printf '  %s\n' "${missing[@]}")" "$output" > "$work/verdict.$n"
    else
        echo "ok     ${names[n]}" > "$work/verdict.$n"
    fi
}
# Each folder takes the next case no other has taken (mkdir claims it), until none is left.
for ((k = 0; k < folders; k++)); do
    (
        [ "$k" -eq 0 ] || prepare "$k" > "$work/made.$k" || exit 1
        for ((n = 0; n < ${#names[@]}; n++)); do
            mkdir "$work/claim.$n" 2> /dev/null && run "$n" "$k"
        done
    ) &
done
wait
cat "$work"/made.* 2> /dev/null

failed=0
for ((n = 0; n < ${#names[@]}; n++)); do
    if [ -f "$work/verdict.$n" ]; then
        cat "$work/verdict.$n"
    else
        echo "FAILED ${names[n]}: no verdict"
    fi
    grep -q '^ok ' "$work/verdict.$n" 2> /dev/null || failed=1
done
exit "$failed"
