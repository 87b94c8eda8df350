# Sourced by the checks that read what the build compiled (check_layering.sh,
# check_reasons.sh).
#
#   dz_build_objects <source-folder> <build-folder>
#
# prints a line for every object the build compiles, from <build>/compile_commands.json:
# the object (relative to the build folder), its source (relative to the source folder when
# it lies there) and its target.
dz_build_objects() {
    awk -v root="$(cd "$1" && pwd)/" '
        /"command":/ {
            n = split($0, w, " ")
            out = ""; src = ""
            for (i = 1; i < n; i++) {
                if (w[i] == "-o") out = w[i + 1]
                if (w[i] == "-c") src = w[i + 1]
            }
            sub(/",?$/, "", src)
            if (index(src, root) == 1) src = substr(src, length(root) + 1)
            target = out
            if (!sub(/^.*CMakeFiles\//, "", target) || !sub(/\.dir\/.*$/, "", target)) next
            print out, src, target
        }' "$2/compile_commands.json"
}
