#!/usr/bin/env bash
# Runs a test program on a private X display with a window manager, as a user's desktop runs the program: an
# Xvfb server on a free display number that takes local connections only, openbox managing its windows, and
# the program on Qt's X platform. Both are ended when the program ends; its exit status is the script's.
# Usage: on_x_display.sh PROGRAM [ARGUMENTS...]
set -u

work=$(mktemp -d)
server="" wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# Waits until FILE exists and is not empty, while PID runs; tells with LOG what did not start.
wait_for() {
    local file=$1 pid=$2 what=$3 log=$4
    for _ in $(seq 200); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "on_x_display: $what did not start" >&2
    cat "$log" >&2
    exit 1
}

# Xvfb picks a free display number itself and writes it to the descriptor once it takes connections.
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
server=$!
exec 3>&-
wait_for "$work/display" "$server" Xvfb "$work/xvfb.log"
export DISPLAY=":$(head -n 1 "$work/display")"

# The window manager's settings and log stay with this run, away from the user's home.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
openbox --sm-disable --startup "sh -c 'echo up > $work/managed'" >"$work/openbox.log" 2>&1 &
wm=$!
wait_for "$work/managed" "$wm" "openbox on $DISPLAY" "$work/openbox.log"

QT_QPA_PLATFORM=xcb "$@"
