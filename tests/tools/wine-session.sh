#!/usr/bin/env bash
# Starts or stops the Wine prefix and persistent wineserver that one test run shares.
#   wine-session.sh start <prefix>   create the prefix if needed, start the server
#   wine-session.sh stop <prefix>    end every Wine process of the prefix and the server
set -euo pipefail

action=${1:?start or stop}
export WINEPREFIX=${2:?prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install offers: they would wait for a click.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=${TOVALEN_WINE:-wine}
pid_file="$WINEPREFIX.wineserver.pid"

case "$action" in
start)
    mkdir -p "$WINEPREFIX"
    # Wine's helpers inherit our output; keep them off ctest's pipe.
    setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
    echo $! >"$pid_file"
    # The server keeps the registry in memory, so system.reg is no sign of a finished
    # prefix; a marker of our own is.
    if [ ! -f "$WINEPREFIX/.tovalen-ready" ]; then
        DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1
        touch "$WINEPREFIX/.tovalen-ready"
    else
        DISPLAY= "$wine" wineboot </dev/null >/dev/null 2>&1
    fi
    echo "wine prefix $WINEPREFIX ready, wineserver $(cat "$pid_file")"
    ;;
stop)
    # -k ends every Wine process of this prefix, then the server itself.
    wineserver -k >/dev/null 2>&1 || true
    if [ -f "$pid_file" ]; then
        pid=$(cat "$pid_file")
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$pid_file"
    fi
    echo "wine session of $WINEPREFIX stopped"
    ;;
*)
    echo "usage: $0 start|stop <prefix>" >&2
    exit 2
    ;;
esac
