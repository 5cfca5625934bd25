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
exec "${TOVALEN_WINE:-wine}" "$@"
