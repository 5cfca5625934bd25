#!/usr/bin/env bash
# Runs a Windows program under Wine inside the session wine-session.sh started for
# $WINEPREFIX, on its display; returns the program's exit status.
set -euo pipefail
session="${WINEPREFIX:?}.session"
if [ -f "$session" ]; then
    # shellcheck source=/dev/null
    . "$session"
    export DISPLAY=$display
fi
# Without address randomisation: now and then the heap of Wine's loader lands where Wine must
# map its shared user data, and the program does not start ("failed to map the shared user
# data", about once in 2000 starts).
exec setarch "$(uname -m)" --addr-no-randomize "${TOVALEN_WINE:-wine}" "$@"
