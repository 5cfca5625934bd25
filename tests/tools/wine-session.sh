#!/usr/bin/env bash
# Starts or stops what one test run shares: a virtual X display (the notification area lives
# on it), a Wine prefix and a persistent wineserver.
#   wine-session.sh start <prefix> [display]
#                                    start Xvfb (unless a display is given) and the server,
#                                    and create the prefix if needed
#   wine-session.sh stop <prefix>    end every Wine process of the prefix, the server and Xvfb
# The session's display and process ids are kept in <prefix>.session for wine-run.sh.
set -euo pipefail

action=${1:?start or stop}
export WINEPREFIX=${2:?prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install offers: they would wait for a click.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Without address randomisation, as wine-run.sh explains; what wineboot starts inherits it.
wine=(setarch "$(uname -m)" --addr-no-randomize "${TOVALEN_WINE:-wine}")
session="$WINEPREFIX.session"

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
            </dev/null >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [ -s "$display_file" ] && break
            sleep 0.1
        done
        display=":$(head -n 1 "$display_file")"
        rm -f "$display_file"
        [ "$display" != ":" ] || { echo "Xvfb did not start" >&2; kill "$xvfb_pid"; exit 1; }
    fi
    export DISPLAY=$display

    # Wine's helpers inherit our output; keep them off ctest's pipe.
    setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
    wineserver_pid=$!
    printf 'display=%s\nxvfb_pid=%s\nwineserver_pid=%s\n' "$display" "$xvfb_pid" "$wineserver_pid" \
        >"$session"

    # The server keeps the registry in memory, so system.reg is no sign of a finished
    # prefix; a marker of our own is.
    if [ ! -f "$WINEPREFIX/.tovalen-ready" ]; then
        "${wine[@]}" wineboot -i </dev/null >/dev/null 2>&1
        # A crashing test program ends at once instead of waiting in Wine's debugger.
        "${wine[@]}" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
            /v Debugger /f </dev/null >/dev/null 2>&1 || true
        touch "$WINEPREFIX/.tovalen-ready"
    else
        "${wine[@]}" wineboot </dev/null >/dev/null 2>&1
    fi
    echo "wine prefix $WINEPREFIX ready: display $display${xvfb_pid:+ (Xvfb $xvfb_pid)}, wineserver $wineserver_pid"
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
