#!/usr/bin/env bash
# Runs a Windows program under Wine inside the session wine-session.sh started for
# $WINEPREFIX, on its display; returns the program's exit status.
#
# What the program and Wine print goes to files, shown as it comes: Wine's helpers inherit
# the program's output and may hold a pipe open for seconds after it ends. A start that never
# reached the program (it printed nothing, and Wine printed its own start failure) is tried
# once more and noted in $WINEPREFIX.retries; a program that started is never run again.
set -uo pipefail
session="${WINEPREFIX:?}.session"
addr_no_randomize=no
if [ -f "$session" ]; then
    # shellcheck source=/dev/null
    . "$session"
    export DISPLAY=$display
fi
wine=("${TOVALEN_WINE:-wine}")
# Without address randomisation where the session found that it can be switched off: now and
# then the heap of Wine's loader lands where Wine must map its shared user data, and the
# program does not start (about once in 2000 starts).
[ "$addr_no_randomize" = yes ] && wine=(setarch "$(uname -m)" --addr-no-randomize "${wine[@]}")

output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
for attempt in 1 2; do
    : >"$output/out"
    : >"$output/err"
    "${wine[@]}" "$@" </dev/null >"$output/out" 2>"$output/err" &
    program=$!
    tail -q -n +1 -s 0.1 --pid=$program -f "$output/out" &
    tail -q -n +1 -s 0.1 --pid=$program -f "$output/err" >&2 &
    wait $program
    status=$?
    wait
    [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] && [ ! -s "$output/out" ] || break
    # Wine's word, alone or after a debug channel: "err:virtual:... wine: failed to map ..."
    failure=$(grep -m 1 -iE '(^|[[:space:]:])wine: (failed|could not|cannot|unable)\b' \
        "$output/err") || break
    note="Wine did not start $* ($failure); retrying once"
    echo "wine-run: $note" >&2
    echo "$note" >>"$WINEPREFIX.retries"
done
exit "$status"
