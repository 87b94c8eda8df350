#!/usr/bin/env bash
# Checks the project's library graph for a configured build folder:
#
# 1. Every #include of a header that belongs to one of the project's libraries, written
#    "..." or <...>, is declared by the library of the including file: the library itself or
#    one of its DEPS (direct ones; what a dependency depends on does not count). A test
#    program may include its library, that library's DEPS, its TEST_DEPS and the test
#    support; a program (app/, bench/, fuzz/, tools) anything it links, directly or not.
# 2. Every library in a library's DEPS, and every one in a test program's TEST_DEPS, is
#    included by at least one of its sources.
# 3. The dz_* libraries do not depend on one another in a loop.
# 4. No library below the windows can ask the user itself. Below the windows is every
#    dz_module library outside the window folders (a folder named ui or ending in _ui) and
#    the test fixtures (a folder named testing). Such a library
#    - links no library of the windows (dz_ui, Qt6::Widgets, any library of a window
#      folder, by its target or by the name or path of its file), directly or through the
#      libraries it links as far as each passes its links on; the shell (dz_shell) alone
#      links dz_ui and Qt6::Widgets, privately (PRIVATE_DEPS), for the message box it builds
#      over them;
#    - reaches, through its own includes and those of the project's headers it includes,
#      no header of dz_ui, no Qt widget header (those of QtWidgets, and those of Qt's other
#      modules that include one, as the print dialogs), not the windows' message box
#      (shell/msgbox.h) and, outside the shell (dz_shell, dz_shell_files), not the shell's
#      own questions (shell/pytania.h). It asks through the ui::Pytania it is given
#      (platform/pytania/, plain values);
#    - has no object that needs a symbol a library of the windows defines (its objects, Qt's
#      widgets, Qt's print dialogs), however it came to call it; the shell alone needs
#      those of dz_ui and the widgets.
#
# The sources of each target come from <build>/layering.txt, which the configuration writes
# (cmake/modules.cmake, dz_write_layering); its links, and which of them it passes on, from
# the graph CMake draws of the links it generates the build from (cmake --graphviz): what
# the build links, however it was written (a generator expression, a plain name, a path, an
# INTERFACE library between); a loop is found by tsort in the links between the libraries;
# the symbols are nm's of the objects <build>/compile_commands.json names, so the build must
# have run.
#
#   cmake/check_layering.sh [build-folder]      (default: build)
set -euo pipefail
. "$(dirname "$0")/buildobjects.sh"

build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "check_layering: $build is not a configured build folder" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Configures the build folder again, so that layering.txt is as the CMakeLists.txt are now,
# and has CMake draw the links it generates the build from (--graphviz): each target's
# links as the build evaluates them, generator expressions and all, with the libraries
# named by a plain name or a path and the INTERFACE libraries among them.
cmake --graphviz="$work/graph/links.dot" "$build" > "$work/cmake.log" 2>&1 || {
    cat "$work/cmake.log" >&2
    exit 2
}
if [ ! -f "$build/layering.txt" ] || [ ! -f "$work/graph/links.dot" ]; then
    echo "check_layering: $build/layering.txt or the graph of the links is missing (cmake/modules.cmake writes the first)" >&2
    exit 2
fi
root="$(awk '$1 == "root" { print substr($0, 6) }' "$build/layering.txt")"
# What the checks below read: layering.txt, with the links taken from the graph, "link a b"
# for every link of a (its own, PRIVATE or PUBLIC, and the INTERFACE ones it hands to what
# links it) and "passes a b" for those that reach whatever links a (PUBLIC, INTERFACE; a
# $<LINK_ONLY:...> counts as PRIVATE). A library named by a path or a plain name is a node of
# its own, named as written (a blank in it made "?").
listing="$work/listing"
{
    grep -v '^\(link\|passes\) ' "$build/layering.txt"
    awk '
        /^[ \t]*"node[0-9]+" \[ label = "/ {
            id = $1; gsub(/"/, "", id)
            label = substr($0, index($0, "label = \"") + 9)
            label = substr(label, 1, index(label, "\", shape") - 1)
            gsub(/[ \t]/, "?", label)
            name[id] = label
            next
        }
        /^[ \t]*"node[0-9]+" -> "node[0-9]+"/ {
            from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to)
            print "link", name[from], name[to]
            if ($0 !~ /style = dotted/) print "passes", name[from], name[to]
        }' "$work/graph/links.dot"
} > "$listing"

# Every source's includes, as "file line header form", the header as written and the form
# "q" for "...", "a" for <...>.
awk '$1 == "source" { print $3 }' "$listing" | sort -u |
    awk -v root="$root" '
    {
        file = root "/" $0
        n = 0
        while ((getline text < file) > 0) {
            n++
            if (text ~ /^[ \t]*#[ \t]*include[ \t]*"/) {
                sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", text)
                sub(/".*/, "", text)
                print $0, n, text, "q"
            } else if (text ~ /^[ \t]*#[ \t]*include[ \t]*</) {
                sub(/^[ \t]*#[ \t]*include[ \t]*</, "", text)
                sub(/>.*/, "", text)
                print $0, n, text, "a"
            }
        }
        close(file)
    }' > "$work/includes"

# How both readings below find the header an include names, among the files in `known`.
paths='
    function dirname(p) { return p ~ /\// ? substr(p, 1, match(p, /\/[^\/]*$/) - 1) : "" }
    # Folds "a/b/../c" and "a/./c" into "a/c".
    function normal(p,    part, n, i, k, out) {
        n = split(p, part, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (part[i] == "." || part[i] == "") continue
            if (part[i] == ".." && k > 0) { k--; continue }
            stack[++k] = part[i]
        }
        out = ""
        for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") stack[i]
        return out
    }
    # The header as the compiler finds it: "..." beside the including file, else from the
    # top; <...> from the top.
    function resolve(file, header, form,    local) {
        if (form == "a") return normal(header)
        local = normal(dirname(file) "/" header)
        return (local in known) ? local : normal(header)
    }
'

awk -v listing="$listing" "$paths"'
    # The library a header belongs to: the including target itself when the header is among
    # its own sources; a library that has it among its sources; else the library whose
    # folder it is generated into (version.h); "" for any other header.
    function ownerOf(t, p,    d) {
        if ((t SUBSEP p) in src) return t
        if (p in owner) return owner[p]
        if (p in known) return ""
        d = dirname(p)
        return (d in folderLib) ? folderLib[d] : ""
    }
    function linkedFrom(t, lib,    i) {
        if (reach[t, lib] != "") return reach[t, lib] == "y"
        reach[t, lib] = "n"
        for (i = 1; i <= nlinks[t]; i++)
            if (links[t, i] == lib || linkedFrom(links[t, i], lib)) { reach[t, lib] = "y"; break }
        return reach[t, lib] == "y"
    }
    function declares(t, lib) {
        if (lib == t || (t SUBSEP lib) in linked) return 1
        if (t in testsOf)
            return lib == testsOf[t] || (testsOf[t] SUBSEP lib) in linked || lib == "dz_testsupport"
        if (type[t] == "EXECUTABLE") return linkedFrom(t, lib)
        return 0
    }
    function what(t) {
        if (t in testsOf) return "the DEPS or TEST_DEPS of " testsOf[t]
        if (type[t] == "EXECUTABLE") return "the libraries " t " links"
        return "the DEPS of " t
    }
    # Checks the includes of one file of target t; a header of no library (a test fixture
    # of another folder) is read as part of t, as the compiler does.
    function scan(t, file,    i, p, lib, at) {
        if ((t SUBSEP file) in seen) return
        seen[t, file] = 1
        for (i = 1; i <= nincl[file]; i++) {
            split(incl[file, i], at, SUBSEP)
            p = resolve(file, at[2], at[3])
            lib = ownerOf(t, p)
            if (lib == "") {
                if (p in known) scan(t, p)
                continue
            }
            used[t, lib] = 1
            if (!declares(t, lib)) {
                printf "  %s:%s includes %s of %s, which is not among %s\n", file, at[1], (at[3] == "a" ? "<" at[2] ">" : "\"" at[2] "\""), lib, what(t)
                bad++
            }
        }
    }
    BEGIN {
        while ((getline line < listing) > 0) {
            split(line, f, " ")
            if (f[1] == "target") type[f[2]] = f[3]
            else if (f[1] == "folder") folderLib[f[3]] = f[2]
            else if (f[1] == "tests") testsOf[f[2]] = f[3]
            else if (f[1] == "source") { known[f[3]] = 1; src[f[2], f[3]] = 1; srcs[++nsrc] = f[2] SUBSEP f[3] }
            else if (f[1] == "link") { linked[f[2], f[3]] = 1; links[f[2], ++nlinks[f[2]]] = f[3] }
        }
        close(listing)
        for (i = 1; i <= nsrc; i++) {
            split(srcs[i], f, SUBSEP)
            if (type[f[1]] == "STATIC_LIBRARY" && f[2] ~ /\.h$/) owner[f[2]] = f[1]
        }
    }
    { incl[$1, ++nincl[$1]] = $2 SUBSEP $3 SUBSEP $4 }
    END {
        for (i = 1; i <= nsrc; i++) {
            split(srcs[i], f, SUBSEP)
            scan(f[1], f[2])
        }
        for (t in type) {
            if (type[t] != "STATIC_LIBRARY" && !(t in testsOf)) continue
            for (i = 1; i <= nlinks[t]; i++) {
                lib = links[t, i]
                if (((t in testsOf) && lib == testsOf[t]) || lib == "dz_testmain") continue
                if (!(lib in type) || type[lib] != "STATIC_LIBRARY") continue
                if (!((t SUBSEP lib) in used)) {
                    printf "  %s declares %s, which none of its sources includes\n", t, lib
                    bad++
                }
            }
        }
        exit (bad > 0)
    }
' "$work/includes" > "$work/uses" || {
    echo "check_layering: a library includes what it does not declare, or declares what it does not include:" >&2
    sort "$work/uses" >&2
    exit 1
}

# Qt's widget headers, by the names a source includes them: every header of QtWidgets, and
# each header of Qt's other modules that includes a widget header (its global header
# aside), directly or through its module's own headers, as QPrintDialog does.
: > "$work/widgets"
qtwidgets="$(awk '$1 == "qtwidgets" { print substr($0, 11); exit }' "$listing")"
if [ -n "$qtwidgets" ]; then
    qt="$(dirname "$qtwidgets")"
    for f in "$qtwidgets"/*; do
        echo "${f##*/}"
        echo "QtWidgets/${f##*/}"
    done > "$work/widgets"
    grep -H '^[ \t]*#[ \t]*include' "$qt"/Qt*/* 2> /dev/null | grep -v "^$qtwidgets/" |
        awk -v qt="$qt" '
        {
            file = substr($0, 1, index($0, ":") - 1)
            text = substr($0, index($0, ":") + 1)
            if (text ~ /"/) { split(text, q, "\""); to = substr(file, 1, match(file, /\/[^\/]*$/)) q[2] }
            else if (text ~ /</) { split(text, q, /[<>]/); to = qt "/" q[2] }
            else next
            if (to ~ /\/QtWidgets\// && to !~ /\/qtwidgets(global|-config|exports)\.h$/) { widget[file] = 1; next }
            from[++n] = file; into[n] = to
        }
        END {
            do {
                more = 0
                for (i = 1; i <= n; i++)
                    if ((into[i] in widget) && !(from[i] in widget)) { widget[from[i]] = 1; more = 1 }
            } while (more)
            for (f in widget) {
                name = substr(f, length(qt) + 2)
                print name
                sub(/^[^\/]*\//, "", name)
                print name
            }
        }' >> "$work/widgets"
fi

awk -v listing="$listing" -v widgets="$work/widgets" "$paths"'
    function ownerOf(p,    d) {
        if (p in owner) return owner[p]
        if (p in known) return ""
        d = dirname(p)
        return (d in folderLib) ? folderLib[d] : ""
    }
    function written(header, form) { return form == "a" ? "<" header ">" : "\"" header "\"" }
    # Why library t may not reach the header p ("" when it may), as written (header) and
    # in the form form.
    function refused(t, p, header, form,    lib) {
        if (t == "dz_shell") return ""
        lib = ownerOf(p)
        if (lib == "" && !(p in known) && form == "a") {
            if ((header in widget) || header ~ /^QtWidgets(\/|$)/) return "a Qt widget header"
            return ""
        }
        if (lib == "dz_ui") return "a header of dz_ui, the message box and file dialog services"
        if (p == "shell/msgbox.h") return "the windows\x27 message box"
        if (p == "shell/pytania.h" && t != "dz_shell_files") return "the shell\x27s own questions"
        return ""
    }
    # Walks from the file f of library t into the headers of other libraries it includes;
    # reports at line `line` of the source `top`, `via` the header included there.
    function walk(t, top, line, via, f,    i, at, p, why) {
        if (visit[f] == t SUBSEP top) return
        visit[f] = t SUBSEP top
        for (i = 1; i <= nincl[f]; i++) {
            split(incl[f, i], at, SUBSEP)
            p = resolve(f, at[2], at[3])
            if (f == top) { line = at[1]; via = written(at[2], at[3]) }
            why = refused(t, p, at[2], at[3])
            if (why != "") {
                if (f == top)
                    printf "  %s:%s includes %s (%s)\n", top, line, via, why
                else
                    printf "  %s:%s includes %s, which reaches %s (%s)\n", top, line, via, written(at[2], at[3]), why
                bad++
                continue
            }
            # The headers of t itself are checked as its sources.
            if ((p in known) && !((t SUBSEP p) in src) && p ~ /\.h$/) walk(t, top, line, via, p)
        }
    }
    BEGIN {
        while ((getline line < widgets) > 0) widget[line] = 1
        close(widgets)
        while ((getline line < listing) > 0) {
            split(line, f, " ")
            if (f[1] == "target") type[f[2]] = f[3]
            else if (f[1] == "folder") { folderLib[f[3]] = f[2]; folderOf[f[2]] = f[3] }
            else if (f[1] == "source") { known[f[3]] = 1; src[f[2], f[3]] = 1; srcs[++nsrc] = f[2] SUBSEP f[3] }
            else if (f[1] == "link") links[f[2], ++nlinks[f[2]]] = f[3]
            else if (f[1] == "passes") { passes[f[2], f[3]] = 1; passing[f[2], ++npasses[f[2]]] = f[3] }
        }
        close(listing)
        for (i = 1; i <= nsrc; i++) {
            split(srcs[i], f, SUBSEP)
            if (type[f[1]] == "STATIC_LIBRARY" && f[2] ~ /\.h$/) owner[f[2]] = f[1]
        }
        for (t in folderOf)
            if (type[t] == "STATIC_LIBRARY" && folderOf[t] !~ /(^|\/)([^\/]*_)?ui$/ && folderOf[t] !~ /(^|\/)testing$/)
                below[t] = 1
    }
    { incl[$1, ++nincl[$1]] = $2 SUBSEP $3 SUBSEP $4 }
    # A library of the windows: the services, the Qt widgets, and every library of a window
    # folder, by its target or by the name or path of its file (-lQt6Widgets, Qt6Widgets,
    # .../libQt6Widgets.so.6, .../users/ui/libdz_users_ui.a).
    function windowTarget(lib) {
        return lib == "dz_ui" || lib == "Qt6::Widgets" || ((lib in folderOf) && !(lib in below) && folderOf[lib] ~ /(^|\/)([^\/]*_)?ui$/)
    }
    function window(lib,    file) {
        if (windowTarget(lib)) return 1
        if ((lib in type) || lib ~ /::/) return 0
        file = lib
        sub(/^.*\//, "", file); sub(/^-l/, "", file); sub(/^lib/, "", file); sub(/\.(so|a)(\..*)?$/, "", file)
        return file == "Qt6Widgets" || windowTarget(file)
    }
    # The first window library that linking lib brings along: lib itself, or one that lib
    # passes on to whatever links it, directly or through others, an INTERFACE library too
    # ("" for none). What the modules of Qt pass on is theirs: Qt6::PrintSupport brings the
    # widgets along, and what a library below needs of them the symbols below hold.
    function brings(lib,    i, found) {
        if (lib in brought) return brought[lib]
        brought[lib] = ""
        if (window(lib)) return brought[lib] = lib
        if (lib ~ /^Qt6::/) return ""
        for (i = 1; i <= npasses[lib]; i++)
            if ((found = brings(passing[lib, i])) != "") return brought[lib] = found
        return ""
    }
    END {
        for (t in below)
            for (i = 1; i <= nlinks[t]; i++) {
                lib = links[t, i]
                if (t == "dz_shell" && (lib == "dz_ui" || lib == "Qt6::Widgets")) {
                    if ((t SUBSEP lib) in passes) {
                        printf "  %s passes %s on to the libraries that list it: it links it in PRIVATE_DEPS\n", t, lib
                        bad++
                    }
                    continue
                }
                reached = brings(lib)
                if (reached == lib) {
                    printf "  %s links %s, which no library below the windows may\n", t, lib
                    bad++
                } else if (reached != "") {
                    printf "  %s links %s, which brings %s along, which no library below the windows may link\n", t, lib, reached
                    bad++
                }
            }
        for (i = 1; i <= nsrc; i++) {
            split(srcs[i], f, SUBSEP)
            if (f[1] in below) walk(f[1], f[2], 0, "", f[2])
        }
        exit (bad > 0)
    }
' "$work/includes" > "$work/asks" || {
    echo "check_layering: a library below the windows can reach the message box, the dialogs or the widgets instead of asking through the ui::Pytania it is given:" >&2
    sort -u "$work/asks" >&2
    exit 1
}

# The links of each dz_* library to another (a target may be listed after a link to it).
awk 'NR == FNR { if ($1 == "target") type[$2] = $3; next }
     $1 == "link" && $2 ~ /^dz_/ && $3 ~ /^dz_/ && type[$2] == "STATIC_LIBRARY" && type[$3] == "STATIC_LIBRARY" {
         print $2, $3
     }' "$listing" "$listing" | sort -u > "$work/edges"

libs=$(awk '{ print $1; print $2 }' "$work/edges" | sort -u | wc -l)
if [ "$libs" -eq 0 ]; then
    echo "check_layering: no dz_* library found in the links of $build/layering.txt" >&2
    exit 2
fi

if ! tsort "$work/edges" > /dev/null 2> "$work/tsort.log"; then
    echo "check_layering: the libraries depend on one another in a loop:" >&2
    # tsort reports each loop it breaks, then its members one a line: one line a loop here.
    awk '/input contains a loop/ { if (loop) print "  " loop; loop = ""; next }
         { sub(/^tsort: /, ""); loop = loop (loop ? ", " : "") $0 }
         END { if (loop) print "  " loop }' "$work/tsort.log" >&2
    exit 1
fi
# What the objects need: no object of a library below the windows needs a symbol that a
# library of the windows defines (its own objects, Qt's widgets, Qt's print dialogs), however
# it came to call it (a declaration of its own, a link through another library); the shell
# alone needs the services and the widgets, for its message box. The objects are those the
# build compiles (<build>/compile_commands.json); the build must have run.
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check_layering: $build/compile_commands.json is missing (CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
    exit 2
fi
awk '
    $1 == "target" { type[$2] = $3 }
    $1 == "folder" { folder[$2] = $3 }
    $1 == "qtlib" { print "qt", $2, substr($0, length($1 $2) + 3) }
    END {
        for (t in folder) {
            if (type[t] != "STATIC_LIBRARY" || folder[t] ~ /(^|\/)testing$/) continue
            print (folder[t] ~ /(^|\/)([^\/]*_)?ui$/ ? "window" : "below"), t
        }
    }' "$listing" > "$work/sides"
dz_build_objects "$root" "$build" |
    awk 'NR == FNR { side[$2] = $1; next } ($3 in side) { print side[$3], $0 }' "$work/sides" - > "$work/objects"
missing="$(cd "$build" && while read -r _ obj _; do [ -f "$obj" ] || echo "  $obj"; done < "$work/objects")"
if [ -n "$missing" ]; then
    echo "check_layering: objects of the libraries are not built (build first):" >&2
    printf '%s\n' "$missing" | head -n 20 >&2
    exit 2
fi
# "lib<TAB>symbol" for each symbol a window library defines for good (not an inline
# function's or a template's copy, which any object may hold).
{
    mkdir "$work/defined"
    (cd "$build" && awk '$1 == "window" { print $2 }' "$work/objects" |
        xargs -r -n 64 -P 4 sh -c 'nm -A --defined-only -C "$@" > "$(mktemp "$0/XXXXXX")"' "$work/defined")
    find "$work/defined" -type f -exec cat {} + | sed -n 's/^\([^:]*\):[0-9a-f]* [TDBRG] \(.*\)$/\1\t\2/p' |
        awk -F '\t' 'NR == FNR { split($0, f, " "); lib[f[2]] = f[4]; next } { print lib[$1] "\t" $2 }' "$work/objects" -
    while read -r kind qt location; do
        [ "$kind" = qt ] && [ -f "$location" ] || continue
        nm -D --defined-only -C "$location" | sed -n 's/^[0-9a-f]* [TDBR] \([^@]*\).*$/\1/p' |
            if [ "$qt" = Qt6::PrintSupport ]; then
                grep -E '^((vtable|typeinfo|typeinfo name) for )?Q(AbstractPrintDialog|PrintDialog|PrintPreviewDialog|PageSetupDialog|PrintPreviewWidget)\b'
            else
                cat
            fi | sed "s/^/$qt\t/"
    done < "$work/sides"
} > "$work/window-symbols"
# Four nm at a time, each into a file of its own, so that their lines do not mix.
mkdir "$work/needed"
(cd "$build" && awk '$1 == "below" { print $2 }' "$work/objects" |
    xargs -r -n 64 -P 4 sh -c 'nm -A -u -C "$@" > "$(mktemp "$0/XXXXXX")"' "$work/needed")
find "$work/needed" -type f -exec cat {} + | sed -n 's/^\([^:]*\):[ \t]*U \(.*\)$/\1\t\2/p' > "$work/below-needs"
awk -F '\t' '
    FILENAME == ARGV[1] { split($0, f, " "); source[f[2]] = f[3]; target[f[2]] = f[4]; next }
    FILENAME == ARGV[2] { if (!($2 in owner)) owner[$2] = $1; next }
    ($2 in owner) {
        lib = owner[$2]
        if (target[$1] == "dz_shell" && (lib == "dz_ui" || lib == "Qt6::Widgets")) next
        printf "  %s (%s) needs %s of %s, a library of the windows\n", source[$1], target[$1], $2, lib
        bad++
    }
    END { exit (bad > 0) }' "$work/objects" "$work/window-symbols" "$work/below-needs" > "$work/needs" || {
    echo "check_layering: an object of a library below the windows needs what a library of the windows defines:" >&2
    sort -u "$work/needs" >&2
    exit 1
}
echo "check_layering: $libs libraries, each including what it declares, no dependency loop, none below the windows linking a window library, reaching the message box, the dialogs or the widgets, or needing what they define"
