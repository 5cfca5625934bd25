#!/usr/bin/env bash
# Builds tovalen.exe and runs it under Wine with the given arguments, against a stand-in
# for the MSI Center service on the default port that prints every command it receives.
#   scripts/run.sh balanced
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/prerequisites.sh || exit 1

cmake --preset windows-release >/dev/null && cmake --build --preset windows-release --target tovalen ||
    exit 1
exe=$PWD/build/windows-release/bin/tovalen.exe
prefix=$PWD/build/run/wineprefix
mkdir -p "$(dirname "$prefix")"

service_pid=""
stop_all() {
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    tests/tools/wine-session.sh stop "$prefix" >/dev/null
}
trap stop_all EXIT

tests/tools/wine-session.sh start "$prefix" >/dev/null || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8

python3 -u tests/tools/stand_in_service.py --port 32682 &
service_pid=$!
sleep 0.5

echo "running: tovalen.exe $*"
wine "$exe" "$@" </dev/null >/dev/null 2>&1
status=$?
sleep 0.3
case $status in
0) meaning="the scenario command was sent" ;;
1) meaning="sending failed" ;;
2) meaning="the argument names no scenario" ;;
*) meaning="" ;;
esac
echo "tovalen.exe exited with status $status${meaning:+ ($meaning)}"
exit $status
