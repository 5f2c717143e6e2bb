#!/usr/bin/env bash
# Installs the .deb with apt into a fresh Debian 12 root file system, as a user would, and
# checks that it works there: its dependencies resolve, the programs run, the triggers of
# shared-mime-info and desktop-file-utils take in our types on install and drop them on
# removal, and nothing stays behind. Also runs lintian on the package when it is installed.
# Too slow for CTest (a root file system and Qt to download): run it by hand, as root.
#
# Usage: tests/desktop/deb_install_check.sh PACKAGE.deb [BASE_ROOTFS]
# BASE_ROOTFS (made with debootstrap --variant=minbase when absent) is copied for each try.
set -euo pipefail
deb=$(realpath "$1")
base=${2:-/var/tmp/tarvik-bookworm-base}
realdata=$(cd "$(dirname "$0")/../.." && pwd)/../shared/realdata

if command -v lintian >/dev/null; then
  echo "== lintian"
  status=0
  findings=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  grep -v 'running with root privileges' <<<"$findings" || true
  [ "$status" -eq 0 ] || { echo "FAILED: lintian found faults"; exit 1; }
fi

source "$(dirname "$0")/../../scripts/fresh-rootfs.sh"
cleanup() {
  unmount_rootfs
  if [ -n "$ROOTFS" ]; then rm -rf "$ROOTFS"; fi
}
trap cleanup EXIT
fresh_rootfs "$base" tarvik-deb
try=$ROOTFS
cp "$deb" "$try/tmp/"
map=""
if [ -f "$realdata/wargus/(4)smile.pud" ]; then
  cp "$realdata/wargus/(4)smile.pud" "$try/tmp/smile.pud"
  map=/tmp/smile.pud
fi

echo "== apt-get install ./$(basename "$deb") in $try"
chroot "$try" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive MAP="$map" DEB="/tmp/$(basename "$deb")" bash -euo pipefail -c '
    apt-get update -q >/dev/null
    apt-get install -y -q "$DEB" >/tmp/apt.log || { cat /tmp/apt.log; exit 1; }
    fail() { echo "FAILED: $*"; exit 1; }
    dpkg-query -W -f="\${Status}\n" tarvik | grep -q "install ok installed" || fail "not installed"
    tarvik-info --help >/dev/null || fail "tarvik-info does not run"
    tarvik-thumbnailer --help >/dev/null || fail "tarvik-thumbnailer does not run"
    if [ -n "$MAP" ]; then
      tarvik-info --json "$MAP" | grep -q "\"verdict\":\"ValidScenario\"" || fail "tarvik-info on a real map"
      tarvik-thumbnailer -s 256 "$MAP" /tmp/thumbnail.png || fail "no thumbnail"
      [ "$(head -c 4 /tmp/thumbnail.png | od -An -c | tr -d " ")" = "211PNG" ] || fail "thumbnail is no PNG"
    fi
    grep -q "application/x-warcraft2-sav:\*\.sav" /usr/share/mime/globs2 || fail "the MIME trigger did not run"
    if [ -e /usr/share/applications/tarvik.desktop ]; then
      grep -q "application/x-warcraft2-pud=tarvik.desktop" /usr/share/applications/mimeinfo.cache ||
        fail "the desktop trigger did not run"
    fi
    dpkg -L tarvik | sed "s/^/  /"
    apt-get remove --purge -y -q tarvik >/dev/null
    ! grep -q warcraft2 /usr/share/mime/globs2 || fail "our types stayed after the removal"
    ! grep -qs tarvik /usr/share/applications/mimeinfo.cache || fail "our entry stayed after the removal"
    [ ! -e /usr/bin/tarvik-info ] || fail "files stayed after the removal"
    echo "== installed, checked and removed"
  '
