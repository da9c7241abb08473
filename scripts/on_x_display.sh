#!/usr/bin/env bash
# Runs a test program on a private X display with a window manager, as a user's desktop runs the program: an
# Xvfb server on a free display number that takes local connections only, a session bus of the run's own, a
# window manager (openbox unless another is named) managing its windows, and the program on Qt's X platform.
# All are ended when the program ends; its exit status is the script's.
# Usage: on_x_display.sh [--wm openbox|xfwm4|icewm|mutter|fluxbox|kwin|metacity] PROGRAM [ARGUMENTS...]
set -u

manager=openbox
if [ "${1:-}" = "--wm" ]; then
    manager=${2:-}
    shift 2
fi
case "$manager" in
    openbox|xfwm4|icewm|mutter|fluxbox|kwin|metacity) ;;
    *) echo "on_x_display: unknown window manager '$manager'" >&2; exit 2 ;;
esac

work=$(mktemp -d)
server="" wm="" announcer="" bus=""
# Ends the run's processes of those PIDs (empty ones skipped) and waits for them. A window manager whose X server
# has gone may never end on SIGTERM (xfwm4 was seen waiting in the kernel for ever): what has not ended a while
# later is killed, so that a run never outlives its program.
end_processes() {
    local pids=() pid state
    for pid in "$@"; do [ -n "$pid" ] && pids+=("$pid"); done
    [ ${#pids[@]} -eq 0 ] && return 0
    kill "${pids[@]}" 2>/dev/null
    for _ in $(seq 200); do
        local running=0
        for pid in "${pids[@]}"; do
            # An ended child stays a zombie until it is waited for: only its state tells.
            state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
            [ -n "$state" ] && [ "$state" != Z ] && running=1
        done
        [ "$running" = 0 ] && break
        sleep 0.05
    done
    kill -KILL "${pids[@]}" 2>/dev/null
    wait "${pids[@]}" 2>/dev/null
    return 0
}

# The processes the run's session bus started for its clients (kwin's global shortcuts service, the
# accessibility bus of GTK's window managers): they are no children of this script, and one that keeps no eye
# on the bus would live on until the X server ends. Each connection of the bus names its process.
bus_clients() {
    [ -n "$bus" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 0
    local name
    for name in $(dbus-send --session --print-reply --reply-timeout=2000 --dest=org.freedesktop.DBus \
                      /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null |
                  sed -n 's/^ *string "\(:[0-9.]*\)"$/\1/p'); do
        dbus-send --session --print-reply --reply-timeout=2000 --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
            awk '$1 == "uint32" { print $2 }'
    done
}

cleanup() {
    end_processes "$announcer" "$wm" "$server" "$bus" $(bus_clients)
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# Waits until FILE exists and is not empty, while PID runs; false, with what did not start and its log told,
# when it does not come.
wait_for() {
    local file=$1 pid=$2 what=$3 log=$4
    for _ in $(seq 600); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "on_x_display: $what did not start" >&2
    cat "$log" >&2
    return 1
}

# Tells when a window manager that says nothing when it is up names its check window on the root window, as a
# window manager of this standard does once it manages the screen.
announced_on_root() {
    (
        for _ in $(seq 400); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { echo up >"$work/managed"; exit; }
            sleep 0.05
        done
    ) &
    announcer=$!
}

# Ends the X server and the window manager of an attempt that did not come up.
stop_display() {
    # Only these: the session bus stays for the next attempt.
    end_processes "$announcer" "$wm" "$server"
    announcer="" wm="" server=""
    rm -f "$work/display" "$work/managed"
}

# Starts the X server and the window manager; false when either did not come up.
start_display() {
    # Xvfb picks a free display number itself and writes it to the descriptor once it takes connections.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
    server=$!
    exec 3>&-
    wait_for "$work/display" "$server" Xvfb "$work/xvfb.log" || return 1
    export DISPLAY=":$(head -n 1 "$work/display")"

    # The window manager's settings, log and sockets stay with this run, away from the user's home and from
    # other runs.
    export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    # What the bus starts for a window manager (kwin's global shortcuts, which kwin waits for before it
    # manages any window) runs on this display, with the same folders. The bus was started before the display
    # existed, so it is told now.
    if ! dbus-update-activation-environment DISPLAY XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME \
        XDG_RUNTIME_DIR; then
        echo "on_x_display: the session bus did not take the display" >&2
        return 1
    fi
    case "$manager" in
    openbox)
        openbox --sm-disable --startup "sh -c 'echo up > $work/managed'" >"$work/wm.log" 2>&1 &
        wm=$!
        ;;
    xfwm4)
        xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    icewm)
        # Its preferences live in the run's folder: a task bar as on a user's desktop, which reads which windows
        # stay out of it, without the clock and monitors that would redraw it all the time.
        export ICEWM_PRIVCFG="$work/icewm"
        mkdir -p "$ICEWM_PRIVCFG"
        printf '%s\n' TaskBarShowClock=0 TaskBarShowAPMStatus=0 TaskBarShowAPMAuto=0 TaskBarShowCPUStatus=0 \
            TaskBarShowMEMStatus=0 TaskBarShowNetStatus=0 TaskBarShowMailboxStatus=0 >"$ICEWM_PRIVCFG/preferences"
        icewm >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    mutter)
        # GNOME's window manager on X, without the session manager it would otherwise register with; it
        # composites always, which Xvfb's software rendering carries.
        mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    fluxbox)
        # It makes and reads its settings in the home folder: a home of the run's own, with a tool bar as on a
        # user's desktop (its windows' list), without the clock that would redraw it every second. Its
        # wallpaper setter (fbsetbg) is given `true` to set the wallpaper with: finding no program of its own
        # for it, it would say so in a window of its own that outlives the run. It hands every window it maps
        # the keyboard, as it is set up out of the box.
        mkdir -p "$work/home/.fluxbox"
        printf '%s\n' 'session.screen0.toolbar.tools: workspacename, iconbar' \
            'session.screen0.toolbar.visible: true' 'session.screen0.focusNewWindows: true' \
            >"$work/home/.fluxbox/init"
        HOME="$work/home" wpsetters=true fluxbox -rc "$work/home/.fluxbox/init" >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    kwin)
        # KDE's window manager, as a Plasma desktop starts it (compositing on).
        kwin_x11 --replace >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    metacity)
        metacity --replace --sm-disable >"$work/wm.log" 2>&1 &
        wm=$!
        announced_on_root
        ;;
    esac
    if ! wait_for "$work/managed" "$wm" "$manager on $DISPLAY" "$work/wm.log"; then
        echo "on_x_display: the X server's log:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
}

# The session bus of the run: xfwm4 and mutter keep their settings on one, kwin its global shortcuts, and the
# program's platform looks for one. Without it a desktop's dbus-launch (dbus-x11) would start a bus of its own
# for the program, which outlives the run and which the test program counts as a process a test left running.
# Started without forking, so that it is this script's child and ends with it.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
bus=$!
wait_for "$work/bus" "$bus" "the session bus" "$work/bus.log" || exit 1
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# A display that did not come up is the machine's, not the program's: it is told, and a new one started; the
# program runs once, on a display that is up.
for attempt in 1 2 3; do
    start_display && break
    stop_display
    [ "$attempt" = 3 ] && exit 1
    echo "on_x_display: starting another display" >&2
done

QT_QPA_PLATFORM=xcb "$@"
