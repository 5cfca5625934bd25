#!/usr/bin/env bash
# Starts or stops what one test run shares: a virtual X display (the notification area lives
# on it), a Wine prefix and a persistent wineserver.
#   wine-session.sh start <prefix> [display]
#                                    start Xvfb (unless a display is given) and the server,
#                                    and create the prefix if needed
#   wine-session.sh stop <prefix>    end every Wine process of the prefix, the server and Xvfb
# The session's display, process ids and way of starting Wine are kept in <prefix>.session
# for wine-run.sh and the end-to-end tests; starts that had to be retried are noted in
# <prefix>.retries, and what Xvfb and wineserver print in <prefix>.*.log.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

action=${1:?start or stop}
export WINEPREFIX=${2:?prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install offers: they would wait for a click.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
session="$WINEPREFIX.session"

# Whether this machine lets Wine start without address randomisation (wine-run.sh says why
# it matters); a container's seccomp filter may refuse it. The test command decides it once
# and passes it on; on our own, we ask the machine.
addr_no_randomize() {
    case ${TOVALEN_ADDR_NO_RANDOMIZE:-} in
    yes | no) echo "$TOVALEN_ADDR_NO_RANDOMIZE" ;;
    *) setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null && echo yes || echo no ;;
    esac
}

# Shows what a step of the start printed, when it failed.
show() {
    echo "--- $1:" >&2
    cat "$1" >&2 2>/dev/null || echo "(nothing)" >&2
}

stop() {
    [ -f "$session" ] || return 0
    # shellcheck source=/dev/null
    . "$session"
    # -k ends every Wine process of this prefix, then the server itself.
    DISPLAY=${display:-} wineserver -k >/dev/null 2>&1 || true
    for pid in ${wineserver_pid:-} ${xvfb_pid:-}; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            [ "$pid" = "${xvfb_pid:-}" ] && kill "$pid" 2>/dev/null
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -f "$session"
}

case "$action" in
start)
    stop # what an interrupted run left behind
    mkdir -p "$WINEPREFIX"

    display=${3:-}
    xvfb_pid=""
    if [ -z "$display" ]; then
        display_file=$(mktemp)
        # -displayfd picks a free display and writes its number once the server is ready.
        setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_file" \
            </dev/null >"$WINEPREFIX.xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [ -s "$display_file" ] && break
            sleep 0.1
        done
        display=":$(head -n 1 "$display_file")"
        rm -f "$display_file"
        if [ "$display" = ":" ]; then
            echo "Xvfb did not start" >&2
            show "$WINEPREFIX.xvfb.log"
            kill "$xvfb_pid" 2>/dev/null
            exit 1
        fi
    fi
    export DISPLAY=$display

    # Wine's helpers inherit our output; keep them off ctest's pipe.
    setsid wineserver -f -p </dev/null >"$WINEPREFIX.wineserver.log" 2>&1 &
    wineserver_pid=$!
    no_randomize=$(addr_no_randomize)
    printf 'display=%s\nxvfb_pid=%s\nwineserver_pid=%s\naddr_no_randomize=%s\n' \
        "$display" "$xvfb_pid" "$wineserver_pid" "$no_randomize" >"$session"
    rm -f "$WINEPREFIX.retries"

    # The server keeps the registry in memory, so system.reg is no sign of a finished
    # prefix; a marker of our own is. wine-run.sh shows what wineboot prints.
    if [ ! -f "$WINEPREFIX/.tovalen-ready" ]; then
        if ! "$here/wine-run.sh" wineboot -i; then
            echo "wineboot could not make the prefix" >&2
            show "$WINEPREFIX.wineserver.log"
            exit 1
        fi
        # A crashing test program ends at once instead of waiting in Wine's debugger.
        "$here/wine-run.sh" reg delete \
            'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
            >/dev/null 2>&1 || true
        touch "$WINEPREFIX/.tovalen-ready"
    elif ! "$here/wine-run.sh" wineboot; then
        echo "wineboot could not start the prefix" >&2
        show "$WINEPREFIX.wineserver.log"
        exit 1
    fi
    echo "wine prefix $WINEPREFIX ready: display $display${xvfb_pid:+ (Xvfb $xvfb_pid)}," \
        "wineserver $wineserver_pid, address randomisation off: $no_randomize"
    ;;
stop)
    stop
    echo "wine session of $WINEPREFIX stopped"
    ;;
*)
    echo "usage: $0 start|stop <prefix>" >&2
    exit 2
    ;;
esac
