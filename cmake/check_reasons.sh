#!/usr/bin/env bash
# What a user reads of a failure is its reason from the program's one table
# (platform/core/reasons.h); the words a library or an exception gives (SQLite's, the C
# library's, Qt's, OpenSSL's, libzip's, libxml2's, CUPS's, the standard library's English)
# go to the error log. So no object of the program needs those words outside the places that
# map them onto the table:
#
#   strerror and its kin, qt_error_string, Qt's errorString(), std::error_code's and its
#   categories' words                    platform/core/reasons.cpp (ofSystem, ofFile, caught)
#   sqlite3_errmsg, sqlite3_errstr       platform/db/error.cpp (db::Error::engine, last)
#   OpenSSL's error texts, and the data
#   of its error queue (ERR_get_error_all) platform/crypt/
#   zip_error_strerror, zip_strerror     platform/zip/
#   libxml2's errors (xmlGetLastError)   platform/xml/
#   lxw_strerror                         platform/xlsx/
#   cupsLastErrorString                  printing/printsinks.cpp (the CUPS print sink)
#
# The rule is held by what the code references, whatever its spelling (a macro, a pointer
# to the function, a call split over lines): the undefined symbols of every object file the
# build compiles for the program (<build>/compile_commands.json; the objects exist once the
# build has run, as they do when CTest runs this). The program is every library and program
# whose sources are all outside the tests, the test fixtures (testing/), the benchmarks, the
# fuzzing programs and the test support, and every library those link, whatever its folder;
# the rest may read the words to report a fault.
#
# What leaves no symbol, or one that cannot tell, is held by the text of the program's
# sources and of every project file they include (comments and strings aside, lines joined
# where a backslash ends one), outside its place:
#   - what() of an exception, a virtual call: a member named what (.what, ->what, ::what),
#     or the word what in a #define;                       platform/core/reasons.cpp
#   - libxml2's error record read as data: the member lastError, a pointer or reference to
#     an xmlError, an xmlErrorPtr, the macro xmlLastError;  platform/xml/
#   - %m in a literal, the C library's words for errno;    platform/core/reasons.cpp
#   - SQLite's words through the error out-parameter of sqlite3_exec, sqlite3_get_table or
#     sqlite3_load_extension, given anything but a null pointer;           platform/db/
#   - the program's own carriers of a library's words (logText, a failure's original(), a
#     db::Error's message(), this one only where the object calls db::Error::message()),
#     anywhere but in a statement that hands them to the log: a log line, the words a
#     failure keeps for the log, a variable, member or parameter named for the log;
#                                             platform/core/reasons.*, platform/db/
#
#   cmake/check_reasons.sh <build-folder>
set -euo pipefail
. "$(dirname "$0")/buildobjects.sh"

build="${1:-}"
for f in layering.txt compile_commands.json; do
    if [ -z "$build" ] || [ ! -f "$build/$f" ]; then
        echo "check_reasons: ${build:-<build-folder>}/$f is missing (a configured build folder has it)" >&2
        exit 2
    fi
done
build="$(cd "$build" && pwd)"
root="$(awk '$1 == "root" { print substr($0, 6); exit }' "$build/layering.txt")"
if [ -z "$root" ] || [ ! -d "$root" ]; then
    echo "check_reasons: $build/layering.txt names no source folder" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The program's targets: those whose sources are all outside the folders beside the program
# (a test program that compiles a source of the program too is a test), and every target
# they link, directly or through others.
awk '
    function outside(p) { return p ~ /(^|\/)(tests|testing)\// || p ~ /^(bench|fuzz|testsupport)\// }
    function take(t,    i) {
        if (t in program) return
        program[t] = 1
        for (i = 1; i <= nlinks[t]; i++) take(links[t, i])
    }
    $1 == "target" { type[$2] = $3 }
    $1 == "tests" { test[$2] = 1 }
    $1 == "source" { if (outside($3)) beside[$2] = 1; else own[$2] = 1; sources[$2, ++nsources[$2]] = $3 }
    $1 == "link" { links[$2, ++nlinks[$2]] = $3 }
    END {
        for (t in own) if (!(t in test) && !(t in beside)) take(t)
        for (t in program) {
            if (!(t in type)) continue
            print "target", t
            for (i = 1; i <= nsources[t]; i++) print "source", sources[t, i]
        }
    }' "$build/layering.txt" > "$work/program"

# Every object the build compiles, with its source (from the source folder) and its target.
dz_build_objects "$root" "$build" > "$work/objects"

awk 'NR == FNR { if ($1 == "target") program[$2] = 1; next } ($3 in program) { print $1, $2 }' \
    "$work/program" "$work/objects" > "$work/program-objects"
if [ ! -s "$work/program-objects" ]; then
    echo "check_reasons: $build/compile_commands.json lists no object of the program" >&2
    exit 2
fi
missing="$(cd "$build" && while read -r obj _; do [ -f "$obj" ] || echo "  $obj"; done < "$work/program-objects")"
if [ -n "$missing" ]; then
    echo "check_reasons: objects of the program are not built (build first):" >&2
    printf '%s\n' "$missing" | head -n 20 >&2
    exit 2
fi

# The symbols each object needs, "object<TAB>symbol", demangled; four nm at a time, each
# into a file of its own, so that their lines do not mix.
mkdir "$work/nm"
(cd "$build" && cut -d ' ' -f 1 "$work/program-objects" |
    xargs -n 64 -P 4 sh -c 'nm -A -u -C "$@" > "$(mktemp "$0/XXXXXX")"' "$work/nm")
find "$work/nm" -type f -exec cat {} + | sed -n 's/^\([^:]*\):[ \t]*U \(.*\)$/\1\t\2/p' > "$work/needs"

awk -F '\t' '
    NR == FNR { split($0, f, " "); source[f[1]] = f[2]; next }
    function kind(s) {
        if (s ~ /^(strerror|strerror_r|__xpg_strerror_r|strerror_l|strerrordesc_np|strerrorname_np|gai_strerror|hstrerror|dlerror|perror)$/ ||
            s ~ /^qt_error_string\(/)
            return "the C library\x27s words"
        if (s ~ /::errorString\(\) const$/) return "Qt\x27s words (errorString)"
        if (s ~ /^std::(_V2::)?(generic|system|iostream|future)_category\(\)$/ || s ~ /std::(_V2::)?error_(category|code|condition)/ ||
            s ~ /std::(system_error|future_error|ios_base::failure|filesystem::(__cxx11::)?filesystem_error)/)
            return "the standard library\x27s words for an error code"
        if (s ~ /^sqlite3_(errmsg|errmsg16|errstr)$/) return "the engine\x27s words"
        if (s ~ /^(ERR_error_string(_n)?|ERR_reason_error_string|ERR_lib_error_string|ERR_func_error_string|ERR_print_errors(_fp|_cb)?|X509_verify_cert_error_string)$/ ||
            s ~ /^ERR_(get|peek|peek_last)_error_(all|line|func|data|line_data)$/)
            return "OpenSSL\x27s words"
        if (s ~ /^zip_(error_)?(file_)?strerror$|^zip_error_to_str$/) return "libzip\x27s words"
        if (s ~ /^xml[A-Za-z]*(GetLastError|CopyError|FormatError)$|^xml[A-Za-z]*Set[A-Za-z]*Error(s|Func|Handler)$|^(__)?xmlLastError$/)
            return "libxml2\x27s errors"
        if (s ~ /^lxw_strerror$/) return "the workbook library\x27s words"
        if (s ~ /^(cupsLastErrorString|ippErrorString|httpStatus|httpStatusString)$/) return "CUPS\x27s words"
        return ""
    }
    function allowed(k, f) {
        if (k ~ /^the C library|^Qt|^the standard library/) return f == "platform/core/reasons.cpp"
        if (k ~ /^the engine/) return f == "platform/db/error.cpp"
        if (k ~ /^OpenSSL/) return f ~ /^platform\/crypt\//
        if (k ~ /^libzip/) return f ~ /^platform\/zip\//
        if (k ~ /^libxml2/) return f ~ /^platform\/xml\//
        if (k ~ /^the workbook/) return f ~ /^platform\/xlsx\//
        if (k ~ /^CUPS/) return f == "printing/printsinks.cpp"
        return 0
    }
    {
        k = kind($2)
        if (k != "" && !allowed(k, source[$1])) printf "  %s needs %s (%s)\n", source[$1], $2, k
    }' "$work/program-objects" "$work/needs" | sort -u > "$work/found"
# The sources whose objects call db::Error::message(): in them a message() is the engine's
# words (the text below cannot tell one class's message() from another's).
awk -F '\t' 'NR == FNR { split($0, f, " "); source[f[1]] = f[2]; next }
    $2 == "db::Error::message() const" { print source[$1] }' "$work/program-objects" "$work/needs" | sort -u > "$work/engine-words"

# What leaves no symbol, by the text of the program's files and those they include.
awk '$1 == "source" { print $2 }' "$work/program" | sort -u > "$work/sources"
perl -e '
    use strict;
    my ($root, $list, $engineWords) = @ARGV;
    open(my $in, "<", $list) or die;
    my @todo = map { chomp; $_ } <$in>;
    open(my $ew, "<", $engineWords) or die;
    my %engine = map { chomp; ($_ => 1) } <$ew>;
    my %seen;
    my @rules = (
        ["what() of an exception", qr/(?:\.|->|::)\s*what\b|\bwhat\s*\(|^[ \t]*#[ \t]*define\b.*\bwhat\b/, qr/^platform\/core\/reasons\.cpp$/],
        ["libxml2\x27s error record", qr/(?:\.|->|::)\s*lastError\b|\bxmlErrorPtr\b|\b_?xmlError\s*[*&]|\bxmlLastError\b|^[ \t]*#[ \t]*define\b.*\blastError\b/, qr/^platform\/xml\//],
    );
    # The engine\x27s words through an out-parameter: the function and the argument (from 0)
    # that, given anything but a null pointer, receives them.
    my %outWords = (sqlite3_exec => 4, sqlite3_get_table => 5, sqlite3_load_extension => 3);
    my $null = qr/^\s*(?:nullptr|NULL|0|\(\s*char\s*\*\*\s*\)\s*(?:0|NULL|nullptr))\s*$/;
    my $paren = qr/(\((?:[^()]++|(?-1))*\))/;
    # A name of the log: logged, logText, logWords ...
    my $logName = qr/^log(?:ged)?(?:[A-Z_]\w*)?$/;
    sub normal { my @out; for (split m{/}, shift) { next if $_ eq "." || $_ eq ""; if ($_ eq ".." && @out) { pop @out; next } push @out, $_ } join "/", @out }
    # The top-level arguments of the argument list "(...)".
    sub arguments {
        my $list = substr(shift, 1, -1);
        my (@args, $depth, $cur);
        $depth = 0; $cur = "";
        for my $c (split //, $list) {
            $depth++ if $c =~ /[([{]/;
            $depth-- if $c =~ /[)\]}]/;
            if ($c eq "," && $depth == 0) { push @args, $cur; $cur = ""; next }
            $cur .= $c;
        }
        push @args, $cur;
        return @args;
    }
    # The names of the parameters of the function or lambda `name` defined in text, "" where
    # the text defines none.
    sub parameters {
        my ($text, $name) = @_;
        while ($text =~ /\b\Q$name\E\s*(?:=\s*\[[^\]]*\]\s*)?$paren\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>&* ]+)?\{/g) {
            my $list = $1;
            # A definition names a type and a parameter; a call passes values.
            next unless $list =~ /[\w>&*]\s+[&*]*\s*\w+\s*(?:=[^,]*)?[,)]/;
            return map { s/=.*//s; /(\w+)\s*$/ ? $1 : "" } arguments($list);
        }
        return ();
    }
    # Whether the words found at pos of text reach only the log: the statement around them
    # hands them to a log line (a writer named Log..., log..., withOriginal, ErrorLog::...,
    # stderr, qWarning...), to the words a failure keeps for the log (the arguments after the
    # first of reasons::Failure or db::Error::engine), to a variable, member or parameter named
    # for the log (logged, logText).
    sub toTheLog {
        my ($text, $pos) = @_;
        my ($depth, $commas, $i, $start) = (0, 0, 0, 0);
        my @levels;
        for ($i = $pos - 1; $i >= 0; $i--) {
            my $c = substr($text, $i, 1);
            if ($c =~ /[)\]}]/) { $depth++; next }
            if ($c =~ /[([{]/) {
                if ($depth > 0) { $depth--; next }
                my $before = substr($text, 0, $i);
                if ($c eq "{" && $before !~ /[(,={]\s*$|\breturn\s*$/) { last }
                my ($callee) = $before =~ /([\w:]*\w)\s*(?:<[^<>;]*>)?\s*$/;
                push @levels, [$callee // "", $commas, $i];
                $commas = 0;
                next;
            }
            $commas++ if $c eq "," && $depth == 0;
            last if $c eq ";" && $depth == 0;
        }
        $start = $i + 1;
        my $statement = substr($text, $start, $pos - $start);
        return 1 if $statement =~ /^\s*(?:std::cerr|std::clog|q(?:Warning|Critical|Debug|Info)\s*\(\s*\))\s*<</;
        # What the words are read from, up to the carrier: told, e, reasons::caught(), x->y.
        return 1 if $statement =~ /(?:^|[^\w])(\w+)\s*(?<![=!<>])=(?!=)[\w:.>()\s-]*$/ && $1 =~ $logName;
        for my $level (@levels) {
            my ($callee, $index, $at) = @$level;
            (my $last = $callee) =~ s/^.*:://;
            return 1 if $last =~ /^(?:[Ll]og\w*|withOriginal)$/ || $callee =~ /(?:^|::)ErrorLog::\w+$/;
            return 1 if $last =~ /^(?:q(?:Warning|Critical|Debug|Info))$/;
            return 1 if $last eq "fprintf" && substr($text, $at + 1) =~ /^\s*stderr\b/;
            return 1 if $index >= 1 && ($last eq "Failure" || $callee =~ /(?:^|::)engine$/);
            if ($last ne "" && $index >= 0) {
                my @names = parameters($text, $last);
                return 1 if @names > $index && $names[$index] =~ $logName;
            }
        }
        return 0;
    }
    sub report {
        my ($file, $text, $joined, $pos, $name) = @_;
        my $at = substr($text, 0, $pos) =~ tr/\n//;
        (my $shown = $joined->[$at]) =~ s/\s*\z//;
        $shown =~ s/\\\r?\n/ /g;
        print "  $file:", $at + 1, " $shown ($name)\n";
    }
    while (defined(my $file = shift @todo)) {
        next if $seen{$file}++;
        open(my $fh, "<", "$root/$file") or next;
        my @lines = <$fh>;
        close $fh;
        (my $dir = $file) =~ s{/?[^/]*$}{};
        # Lines joined where a backslash ends one, each joined line kept at the line it begins on.
        my @joined;
        for (my $i = 0; $i < @lines; $i++) {
            my $l = $lines[$i]; my $n = 0;
            while ($l =~ s/\\\r?\n\z// && $i + 1 < @lines) { $l .= $lines[++$i]; $n++ }
            push @joined, $l, ("\n") x $n;
        }
        my $text = join "", @joined;
        for my $line (split /\n/, $text) {
            if ($line =~ /^\s*#\s*include\s*([<"])([^>"]*)[>"]/) {
                my ($form, $inc) = ($1, $2);
                my $near = normal("$dir/$inc");
                if ($form eq "\"" && -f "$root/$near") { push @todo, $near }
                elsif (-f "$root/" . normal($inc)) { push @todo, normal($inc) }
            }
        }
        # Comments and literals blanked, line breaks kept; a literal that formats the C
        # library\x27s words for errno (%m, %%m aside) noted where it stands.
        my @percentM;
        $text =~ s{(R"([^(\s]*)\(.*?\)\2")|(//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|(\x27(?:[^\x27\\\n]|\\.)*\x27)}{
            my ($m, $at, $literal) = ($&, $-[0], defined $1 || defined $5);
            push @percentM, $at if $literal && $m =~ /(?<!%)(?:%%)*%m/;
            $m =~ s/[^\n]/ /g; $m }gse;
        for my $rule (@rules) {
            my ($name, $re, $place) = @$rule;
            next if $file =~ $place;
            while ($text =~ /$re/gm) { report($file, $text, \@joined, $-[0], $name) }
        }
        if ($file ne "platform/core/reasons.cpp") {
            report($file, $text, \@joined, $_, "the C library\x27s words through %m") for @percentM;
        }
        if ($file !~ /^platform\/db\//) {
            while ($text =~ /\b(sqlite3_exec|sqlite3_get_table|sqlite3_load_extension)\s*$paren/g) {
                my ($function, $at, @args) = ($1, $-[0], arguments($2));
                my $out = $args[$outWords{$function}];
                report($file, $text, \@joined, $at, "the engine\x27s words through the error out-parameter of $function")
                    if defined $out && $out !~ $null;
            }
        }
        # The carriers of a library\x27s words that the program makes: what a log line keeps
        # of a caught exception (reasons::caught().logText, db::Error::logText()), a failure\x27s
        # original() and a db::Error\x27s message(); they go to the log only, apart from where
        # they are made (reasons, the database layer).
        if ($file !~ /^platform\/core\/reasons\.(?:cpp|h)$|^platform\/db\//) {
            my $carrier = $engine{$file}
                ? qr/(?:\.|->)\s*(?:logText\b|original\s*\(|message\s*\()|(?<![\w.>:])original\s*\(\s*\)/
                : qr/(?:\.|->)\s*(?:logText\b|original\s*\()|(?<![\w.>:])original\s*\(\s*\)/;
            while ($text =~ /$carrier/g) {
                my $at = $-[0];
                my $end = pos($text);
                # A declaration of a function of that name is no use of the words, and nor is a
                # member written to (.logText = ...).
                next if substr($text, $at, 1) !~ /[.-]/ && substr($text, 0, $at) =~ /(\w+|[>&*])\s+$/ && $1 !~ /^(?:return|throw|co_return)$/;
                next if substr($text, $end) =~ /^\s*=(?!=)/;
                report($file, $text, \@joined, $at, "a library\x27s words carried into a message: logText, original() or a db::Error\x27s message() outside a log line")
                    unless toTheLog($text, $at);
                pos($text) = $end;
            }
        }
    }
    print STDERR scalar(keys %seen), "\n";
' "$root" "$work/sources" "$work/engine-words" >> "$work/found" 2> "$work/read"

if [ -s "$work/found" ]; then
    echo "check_reasons: a library's or an exception's own words are read outside the table (platform/core/reasons.h):" >&2
    sort -u "$work/found" >&2
    exit 1
fi
echo "check_reasons: $(wc -l < "$work/program-objects") objects and $(cat "$work/read") files of the program read; the libraries' and exceptions' words are needed only where the table maps them"
