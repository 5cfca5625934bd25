#!/usr/bin/env bash
# Builds tovalen.exe and runs it under Wine against a stand-in for the MSI Center service on
# the default port, which prints every command it receives.
#   scripts/run.sh balanced   the command line: sends once and exits 0, 1 or 2
#   scripts/run.sh            the notification area: on your display when there is one,
#                             otherwise a short tour on a virtual display
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/prerequisites.sh || exit 1
. scripts/wine-demo.sh

if [ $# -gt 0 ]; then
    demo_start
    echo "running: tovalen.exe $*"
    wine "$exe" "$@" </dev/null >/dev/null 2>&1
    status=$?
    sleep 0.3
    describe_status $status
    exit $status
fi

if [ -n "${DISPLAY:-}" ]; then
    demo_start "$DISPLAY"
    echo "Tovalen is in the notification area of $DISPLAY (in a small tray window of Wine's when"
    echo "the desktop has no tray of its own). Click its icon to choose a scenario;"
    echo "\"Zakończ\" in its menu ends it."
    wine "$exe" </dev/null >/dev/null 2>&1
    status=$?
    describe_status $status "ended from its menu"
    exit $status
fi

demo_start
echo "No display here: running the notification area on a virtual one ($DISPLAY)."
wine "$exe" </dev/null >/dev/null 2>&1 &
tray_pid=$!
drive wait-window 15000 || { echo "the program did not start"; exit 1; }
echo "choosing \"Balanced\" from the icon's menu"
choose 2 && sleep 1
echo "the last-scenario file now holds: $(cat "$last_scenario_file" 2>/dev/null)"
echo "choosing \"Zakończ\""
choose 4
wait "$tray_pid"
status=$?
tray_pid=""
describe_status $status "ended from its menu"
exit $status
