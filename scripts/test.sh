#!/usr/bin/env bash
# Builds everything and runs every test: the platform-free rules natively under
# AddressSanitizer and UBSan, then the Windows build under Wine, ending with ctest's summary.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/prerequisites.sh || exit 1

status=0
run() { "$@" || status=1; }

echo "== native: platform-free rules under AddressSanitizer and UBSan"
run cmake --preset native-sanitize >/dev/null
run cmake --build --preset native-sanitize
run ctest --preset native-sanitize -j 4

echo "== Windows x64: the program and its tests under Wine"
run cmake --preset windows-release >/dev/null
run cmake --build --preset windows-release
run ctest --preset windows-release -j 4

exit $status
