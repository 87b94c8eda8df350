#!/usr/bin/env bash
# Runs a test program on an X server with a screen of the smallest size the program is made
# for, under a window manager that puts its frames around the windows, at the dots per inch
# given; the offscreen platform draws no frames. Skipped (77) only without an X server or a
# window manager installed: cmake/deps.sh installs both.
#   underwm.sh <dpi> <program> [arguments...]
set -u
dpi=$1
shift
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed"
        exit 77
    fi
done
dir=$(mktemp -d)
xvfb=
wm=
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT
# A display of its own, free at the moment: tests run side by side.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# Each wait ends on what it waits for; its count of tries only guards against a hang, and is
# long enough (a minute) that a busy machine never reaches it.
for _ in $(seq 1200); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "the X server did not start:"
    cat "$dir/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
# The window manager has taken the screen once it names itself on the root window. One that
# ended before that (it could not reach a server still busy with another client) is started
# again, a few times.
for _ in 1 2 3; do
    openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 1200); do
        managed && break
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
    done
    managed && break
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    wm=
done
if ! managed; then
    echo "the window manager did not start:"
    cat "$dir/openbox.log"
    exit 1
fi
QT_QPA_PLATFORM=xcb QT_FONT_DPI=$dpi "$@"
exit $?
