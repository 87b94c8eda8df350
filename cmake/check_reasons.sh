#!/usr/bin/env bash
# What a user reads of a failure is its reason from the program's one table
# (platform/core/reasons.h); the words a library or an exception gives (SQLite's, the C
# library's, Qt's, OpenSSL's, libzip's, libxml2's, the standard library's English) go to the
# error log. So no source of the program reads those words outside the places that map them
# onto the table:
#
#   what()                               platform/core/reasons.cpp (reasons::caught)
#   strerror, Qt's errorString()         platform/core/reasons.cpp (reasons::ofSystem, ofFile)
#   sqlite3_errmsg, sqlite3_errstr       platform/db/error.cpp (db::Error::engine, last)
#   OpenSSL's error queue as text        platform/crypt/
#   zip_error_strerror, zip_strerror     platform/zip/
#   libxml2's errors (xmlGetLastError)   platform/xml/
#   lxw_strerror                         platform/xlsx/
#
# It reads every source and header the build lists (<build>/layering.txt, which the
# configuration writes) and every file of the project they include, whatever its suffix; a
# call split over lines counts, comments do not. The tests, the benchmarks, the fuzzing
# programs and the test support are outside the program and may read the words to report a
# fault.
#
#   cmake/check_reasons.sh <build-folder>
set -euo pipefail

build="${1:-}"
if [ -z "$build" ] || [ ! -f "$build/layering.txt" ]; then
    echo "check_reasons: ${build:-<build-folder>}/layering.txt is missing (cmake/modules.cmake writes it)" >&2
    exit 2
fi
root="$(awk '$1 == "root" { print substr($0, 6); exit }' "$build/layering.txt")"
if [ -z "$root" ] || [ ! -d "$root" ]; then
    echo "check_reasons: $build/layering.txt names no source folder" >&2
    exit 2
fi

outside_program() {  # the folders whose files may read the words
    case "/$1" in
    */tests/* | */testing/* | /bench/* | /fuzz/* | /testsupport/*) return 0 ;;
    *) return 1 ;;
    esac
}

# The listed files, then those they include (by a path from the source folder or beside
# the including file), until no new file turns up.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk '$1 == "source" { print $3 }' "$build/layering.txt" | sort -u > "$work/next"
: > "$work/seen"
while [ -s "$work/next" ]; do
    sort -u "$work/next" | comm -23 - "$work/seen" > "$work/new"
    [ -s "$work/new" ] || break
    sort -u "$work/seen" "$work/new" -o "$work/seen"
    : > "$work/next"
    while read -r file; do
        [ -f "$root/$file" ] || continue
        dir="$(dirname "$file")"
        sed -n 's/^[ \t]*#[ \t]*include[ \t]*["<]\([^">]*\)[">].*/\1/p' "$root/$file" |
            while read -r inc; do
                if [ -f "$root/$inc" ]; then
                    printf '%s\n' "$inc"
                elif [ -f "$root/$dir/$inc" ]; then
                    realpath -m --relative-to="$root" "$root/$dir/$inc"
                fi
            done >> "$work/next"
    done < "$work/new"
done

found="$(
    while read -r file; do
        [ -f "$root/$file" ] || continue
        outside_program "$file" && continue
        awk -v file="$file" '
            # The whole file as one text with its comments blanked (line breaks kept, so a
            # position still tells its line), then every refused call found in it.
            { text = text $0 "\n" }
            END {
                out = ""; n = length(text); i = 1; state = 0
                while (i <= n) {
                    c = substr(text, i, 1); d = substr(text, i, 2)
                    if (state == 0) {
                        if (d == "//") { state = 1; out = out "  "; i += 2; continue }
                        if (d == "/*") { state = 2; out = out "  "; i += 2; continue }
                        if (c == "\"") state = 3
                        if (c == "\047") state = 4
                        out = out c; i++; continue
                    }
                    if (state == 1) { if (c == "\n") { state = 0; out = out c } else out = out " "; i++; continue }
                    if (state == 2) {
                        if (d == "*/") { state = 0; out = out "  "; i += 2; continue }
                        out = out (c == "\n" ? c : " "); i++; continue
                    }
                    # inside a string or character literal: kept as it is
                    if (c == "\\") { out = out d; i += 2; continue }
                    if ((state == 3 && c == "\"") || (state == 4 && c == "\047")) state = 0
                    out = out c; i++
                }
                s = "[ \t\n]*"
                kinds["what"] = "what" s "\\(" s "\\)"
                kinds["strerror"] = "strerror(_r|_l)?" s "\\("
                kinds["errorString"] = "errorString" s "\\(" s "\\)"
                kinds["sqlite"] = "sqlite3_(errmsg(16)?|errstr)" s "\\("
                kinds["openssl"] = "ERR_(error_string(_n)?|reason_error_string|lib_error_string|func_error_string|print_errors[a-z_]*)" s "\\("
                kinds["zip"] = "zip_(error_)?(file_)?strerror" s "\\("
                kinds["xml"] = "((xmlGetLastError|xmlCtxtGetLastError)" s "\\(|xmlErrorPtr|xmlError" s "[*&])"
                kinds["xlsx"] = "lxw_strerror" s "\\("
                split(text, lines, "\n")
                for (kind in kinds) {
                    if (allowed(kind, file))
                        continue
                    rest = out; offset = 0
                    while (match(rest, "(^|[^A-Za-z0-9_])" kinds[kind])) {
                        start = offset + RSTART
                        before = substr(out, 1, start)
                        line = gsub(/\n/, "&", before) + 1
                        printf "  %s:%d %s\n", file, line, lines[line]
                        offset += RSTART + RLENGTH - 1
                        rest = substr(rest, RSTART + RLENGTH)
                    }
                }
            }
            function allowed(kind, f) {
                if (kind == "what" || kind == "strerror" || kind == "errorString")
                    return f == "platform/core/reasons.cpp"
                if (kind == "sqlite") return f == "platform/db/error.cpp"
                if (kind == "openssl") return f ~ /^platform\/crypt\//
                if (kind == "zip") return f ~ /^platform\/zip\//
                if (kind == "xml") return f ~ /^platform\/xml\//
                if (kind == "xlsx") return f ~ /^platform\/xlsx\//
                return 0
            }' "$root/$file"
    done < "$work/seen" | sort -u
)"
if [ -n "$found" ]; then
    echo "check_reasons: a library's or an exception's own words are read outside the table (platform/core/reasons.h):" >&2
    printf '%s\n' "$found" >&2
    exit 1
fi
echo "check_reasons: $(wc -l < "$work/seen") files read; the libraries' and exceptions' words are read only where the table maps them"
