#!/usr/bin/env bash
# Runs the README's test command, ./scripts/test.sh, as a container with the runtime's default
# seccomp profile would: personality() cannot turn off address randomisation and unshare() is
# refused (tests/tools/container_seccomp.c). Each run gets a fresh clone of the committed HEAD,
# so the result is that of the commit, not of the working tree.
#   scripts/test-in-container-profile.sh [runs]     (default 5; as root, like scripts/test.sh)
# Prints each run's result and time and, at the end, how many Wine starts were retried.
# Exits non-zero when any run fails; a failed run's clone is kept for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

runs=${1:-5}
case "$runs" in
'' | *[!0-9]* | 0) echo "usage: $0 [runs]   (a positive number, default 5)" >&2; exit 2 ;;
esac

scripts/prerequisites.sh gcc libc6-dev libseccomp-dev git || exit 1

out=$repo/build/container-profile
wrapper=$out/container_seccomp
mkdir -p "$out"
gcc -O2 -Wall -Wextra -o "$wrapper" tests/tools/container_seccomp.c -lseccomp

echo "== the filter"
# Each check runs under the wrapper; "fail" checks must fail with the given message.
check() { # <expectation: ok|fail> <message to find or ""> <command...>
    local expect=$1 message=$2 output status=0
    shift 2
    output=$("$wrapper" "$@" 2>&1) || status=$?
    if [ "$expect" = ok ] && [ $status -eq 0 ]; then
        echo "  works:   $*"
    elif [ "$expect" = fail ] && [ $status -ne 0 ] && [[ "$output" == *"$message"* ]]; then
        echo "  refused: $*  ($(printf '%s\n' "$output" | grep -F -m 1 -- "$message"))"
    else
        echo "filter check failed: '$*' exited with $status, expected $expect:" >&2
        printf '%s\n' "$output" >&2
        exit 1
    fi
}
arch=$(uname -m)
check ok "" true
check ok "" setarch "$arch" true
check ok "" python3 -c 'import subprocess; subprocess.run(["true"], check=True)'
check fail "failed to set personality" setarch "$arch" --addr-no-randomize true
check fail "unshare failed" unshare --net true
check ok "" sh -c 'grep -q "^Seccomp:[[:space:]]*2" /proc/self/status'

commit=$(git rev-parse HEAD)
logs=$out/logs-$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$logs"
work=$(mktemp -d "${TMPDIR:-/tmp}/tovalen-container-profile.XXXXXX")
clone=""
# An interrupted run's clone goes; failed ones stay, so the folder goes only when empty.
trap '[ -z "$clone" ] || rm -rf "$clone"; rmdir "$work" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

echo "== $runs run(s) of ./scripts/test.sh under the filter, commit $(git rev-parse --short HEAD)"
failed=0 retries=0
for run in $(seq "$runs"); do
    clone=$work/run-$run
    log=$logs/run-$run.log
    git clone -q --no-checkout "$repo" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    start=$SECONDS status=0
    (cd "$clone" && exec "$wrapper" ./scripts/test.sh) >"$log" 2>&1 </dev/null || status=$?
    took=$((SECONDS - start))
    # The test command ends with this line when it had to retry a Wine start.
    retried=$(sed -n 's/^Wine starts retried in this run: //p' "$log" | tail -n 1)
    retried=${retried:-0}
    retries=$((retries + retried))
    if [ $status -eq 0 ]; then
        echo "run $run: passed in ${took}s, $retried retried Wine start(s)"
        rm -rf "$clone"
    else
        echo "run $run: FAILED (status $status) in ${took}s, $retried retried Wine start(s);" \
            "clone kept in $clone"
        failed=$((failed + 1))
    fi
    clone=""
done

echo "== $((runs - failed)) of $runs run(s) passed; $retries Wine start(s) retried in all"
echo "logs: $logs"
[ $failed -eq 0 ]
