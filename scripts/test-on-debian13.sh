#!/usr/bin/env bash
# Runs the README's test command, ./scripts/test.sh, on Debian 13 ("trixie") from this
# Debian machine: in a chroot under build/debian13-chroot, made with debootstrap on first use
# and reused after, each run on a fresh clone of this repository's committed HEAD. Run as
# root; installs debootstrap with apt-get when it is missing. Prints each run's result and
# time; exits non-zero when any run fails, and keeps a failed run's clone for a look.
#   scripts/test-on-debian13.sh [runs]        (default 3)
#   scripts/test-on-debian13.sh --working-tree [runs]
#                       the same on clones with this working tree's uncommitted changes on
#                       top, for trying them before a commit
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
root=$repo/build/debian13-chroot
mirror=http://deb.debian.org/debian

working_tree=false
if [ "${1:-}" = --working-tree ]; then working_tree=true; shift; fi
runs=${1:-3}
case "$runs" in
'' | *[!0-9]* | 0) echo "usage: $0 [--working-tree] [runs]   (a positive number, default 3)" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (debootstrap, chroot and mounts need it)" >&2; exit 2; }

for tool in debootstrap git; do
    command -v "$tool" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$tool"; }
done

if [ ! -f "$root/.tovalen-ready" ]; then
    echo "== making a Debian 13 chroot in $root"
    # What an interrupted debootstrap left, but never across a mount into the host.
    rm -rf --one-file-system "$root"
    debootstrap --variant=minbase trixie "$root" "$mirror"
    touch "$root/.tovalen-ready"
fi

# Mounted below, taken down again however the script ends, the last mounted first.
mounted=()
unmount() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap unmount EXIT
mount_in() { # <where in the chroot> <mount arguments...>
    mount "${@:2}" "$root$1"
    mounted+=("$root$1")
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs tmpfs
# A /tmp of its own: Wine's server and X's sockets there stay apart from the host's.
mount_in /tmp -t tmpfs -o mode=1777 tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf" # for apt-get in scripts/prerequisites.sh

failed=0
results=()
for run in $(seq "$runs"); do
    clone=$root/root/run-$run
    rm -rf --one-file-system "$clone"
    git clone -q "$repo" "$clone"
    if $working_tree; then
        git ls-files -z -c -o --exclude-standard | tar --null -T - -c | tar -x -C "$clone"
    fi
    what=$(git -C "$clone" log -1 --format='%h %s')
    $working_tree && what+=" + the working tree"
    echo "== run $run of $runs on Debian 13: $what"
    started=$SECONDS
    if chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        TERM="${TERM:-dumb}" bash -c "cd /root/run-$run && ./scripts/test.sh"; then
        result=passed
        rm -rf --one-file-system "$clone"
    else
        result="FAILED (its clone: $clone)"
        failed=1
    fi
    results+=("run $run of $runs on Debian 13: $result in $((SECONDS - started)) s")
    echo "== ${results[-1]}"
done
printf '%s\n' "${results[@]}"
exit $failed
