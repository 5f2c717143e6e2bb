#!/usr/bin/env bash
# Tries the README's Quick start as a new user would: in a fresh Debian 12 minimal root file
# system (debootstrap --variant=minbase bookworm), as root, with nothing but a clone of this
# repository and ../shared beside it, cloned where a newcomer working as root clones: into the
# home folder (/root/work/main), or into CLONE_DIR.
#
# Usage: scripts/fresh-system-check.sh [start|test] [CLONE_DIR]
#   test   runs the test command
#   start  runs the start command without a display (it must say what is missing and how to
#          start it), then under xvfb-run (the window must stay up until it is stopped)
# Needs debootstrap and root. The root file system is made once (TARVIK_ROOTFS_BASE, by default
# /var/tmp/tarvik-bookworm-base) and copied for each try.
set -euo pipefail
mode=${1:-test}
clone=${2:-/root/work/main}
base=${TARVIK_ROOTFS_BASE:-/var/tmp/tarvik-bookworm-base}
repo=$(cd "$(dirname "$0")/.." && pwd)
case "$clone" in
  /*) ;;
  *) echo "CLONE_DIR must be an absolute path inside the root file system" >&2; exit 2 ;;
esac

source "$repo/scripts/fresh-rootfs.sh"
trap unmount_rootfs EXIT
fresh_rootfs "$base" tarvik-fresh
try=$ROOTFS

mkdir -p "$try$(dirname "$clone")"
git clone -q "$repo" "$try$clone"
if [ -d "$repo/../shared" ]; then cp -a "$repo/../shared" "$try$(dirname "$clone")/shared"; fi

in_chroot() {
  chroot "$try" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb bash -c "cd '$clone' && $1"
}

case "$mode" in
  test)
    echo "== bash scripts/test.sh in $try$clone"
    in_chroot 'bash scripts/test.sh'
    ;;
  start)
    echo "== bash scripts/start.sh without a display, in $try$clone"
    status=0
    output=$(in_chroot 'bash scripts/start.sh' 2>&1) || status=$?
    printf '%s\n' "$output" | tail -n 5
    hint=$(printf '%s\n' "$output" | grep -o 'xvfb-run -a bash scripts/start.sh' || true)
    if [ "$status" -ne 2 ] || [ -z "$hint" ]; then
      echo "FAILED: expected exit status 2 and the hint to run it under xvfb-run (status $status)"
      exit 1
    fi
    echo "== the hint it gave: $hint (kept up for 120 s)"
    status=0
    in_chroot "timeout 120 $hint" || status=$?
    if [ "$status" -ne 124 ]; then
      echo "FAILED: the window did not stay up under xvfb-run (status $status)"
      exit 1
    fi
    ;;
  *) echo "usage: $0 [start|test] [CLONE_DIR]" >&2; exit 2 ;;
esac
echo "== passed; the root file system stays at $try"
