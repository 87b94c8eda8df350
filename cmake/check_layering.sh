#!/usr/bin/env bash
# Fails when the project's own libraries (the dz_* static libraries) depend on one another
# in a loop. Reads the target graph that CMake writes with --graphviz for a configured
# build folder and lets tsort find a loop.
#
#   cmake/check_layering.sh [build-folder]      (default: build)
set -euo pipefail

build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "check_layering: $build is not a configured build folder" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --graphviz="$work/targets.dot" "$build" > "$work/cmake.log" 2>&1 || {
    cat "$work/cmake.log" >&2
    exit 2
}

# Nodes: "nodeN" [ label = "dz_x", shape = octagon ];   Edges: "nodeA" -> "nodeB" ...
awk '
    /^ *"node[0-9]+" \[ label = "dz_[^"]*", shape = octagon \]/ {
        match($0, /"node[0-9]+"/); id = substr($0, RSTART + 1, RLENGTH - 2)
        match($0, /label = "[^"]*"/); name = substr($0, RSTART + 9, RLENGTH - 10)
        lib[id] = name
        next
    }
    /^ *"node[0-9]+" -> "node[0-9]+"/ {
        split($0, part, "\"")
        if ((part[2] in lib) && (part[4] in lib))
            print lib[part[2]], lib[part[4]]
    }
' "$work/targets.dot" | sort -u > "$work/edges"

libs=$(awk '{ print $1; print $2 }' "$work/edges" | sort -u | wc -l)
if [ "$libs" -eq 0 ]; then
    echo "check_layering: no dz_* library found in the target graph" >&2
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
echo "check_layering: $libs libraries, no dependency loop"
