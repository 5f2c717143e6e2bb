#!/usr/bin/env bash
# Tries the README's Quick start as a new user would: in a fresh Debian 12 minimal root file
# system (debootstrap --variant=minbase bookworm), as root, with nothing but a clone of this
# repository and ../shared beside it. Usage: scripts/fresh-system-check.sh [start|test] [ROOTFS]
# Needs debootstrap and root. The root file system is made once and copied for each try.
set -euo pipefail
mode=${1:-test}
base=${2:-/var/tmp/tarvik-bookworm-base}
repo=$(cd "$(dirname "$0")/.." && pwd)

source "$repo/scripts/fresh-rootfs.sh"
trap unmount_rootfs EXIT
fresh_rootfs "$base" tarvik-fresh
try=$ROOTFS

mkdir -p "$try/work"
git clone -q "$repo" "$try/work/main"
if [ -d "$repo/../shared" ]; then cp -a "$repo/../shared" "$try/work/shared"; fi

case "$mode" in
  start) command='bash scripts/start.sh' ;;
  test) command='bash scripts/test.sh' ;;
  *) echo "usage: $0 [start|test] [ROOTFS]" >&2; exit 2 ;;
esac
echo "== $command in $try"
chroot "$try" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  TERM=dumb bash -c "cd /work/main && $command"
echo "== passed; the root file system stays at $try"
