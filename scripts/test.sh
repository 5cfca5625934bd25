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
# The tests talk to stand-ins for the service on loopback ports, its default 32682 among them.
# Where this machine allows it, they run in a network of their own with only loopback up, so
# that nothing else on the machine can break a test or receive its commands.
own_network=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    own_network=(unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh)
else
    echo "(no network namespace here: the tests use this machine's loopback ports)"
fi
# Wine starts without address randomisation where the machine allows it (a container's
# seccomp filter may not); otherwise plainly, and a start that fails before the program runs
# is tried once more.
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
    export TOVALEN_ADDR_NO_RANDOMIZE=yes
    echo "(Wine starts without address randomisation)"
else
    export TOVALEN_ADDR_NO_RANDOMIZE=no
    echo "(address randomisation cannot be switched off here: Wine starts plainly, and a start" \
        "that never reached its program is retried once)"
fi
run "${own_network[@]}" ctest --preset windows-release -j 4
retries=build/windows-release/wineprefix.retries
if [ -s "$retries" ]; then
    echo "Wine starts retried in this run: $(wc -l <"$retries")"
    sed 's/^/  /' "$retries"
fi

exit $status
