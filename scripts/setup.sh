#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvik needs and that
# are not installed yet: it asks the package database first, so that with everything
# present it runs no apt-get at all, needs neither root nor a network, and says so.
# Otherwise non-interactive, as root (or through sudo). `--list` prints the packages that
# are missing, one a line, and installs nothing. Run by scripts/start.sh and scripts/test.sh.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libglib2.0-dev libspng-dev
  # SHA-256 at the processor's speed (libcrypto) for tarvik-info --duplicates
  libssl-dev
  # the quick keys that --duplicates compares before any SHA-256 (xxHash's XXH3, inlined)
  libxxhash-dev
  # maps inside zip, 7z and tar archives, read without extracting (tarvik-info -r); its
  # static library is linked in, with the compression libraries it calls
  libarchive-dev libzstd-dev liblzma-dev libbz2-dev nettle-dev zlib1g-dev
  # the plain members of zips read straight from the archive: inflate and CRC-32 (static)
  libdeflate-dev
  # the archive writer of the tests and benchmarks (libarchive's XAR support)
  libxml2-dev
  # the collection's cache of examined maps (libssl-dev above also names thumbnails by MD5)
  libsqlite3-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the command-line timings of scripts/bench.sh
  hyperfine
  # the web gallery opened in a real browser (tests/cli/gallery_browser_test.py)
  chromium chromium-driver python3-selenium
  # coverage of the tests and the fuzz corpus (scripts/coverage.sh)
  gcovr
  # the window on Wayland desktops (Qt's platform plugin)
  qt6-wayland
  # window checks: a virtual display, input, screenshots, accessibility; a headless
  # Wayland compositor
  xvfb xauth xdotool x11-utils imagemagick weston
  # a window manager on the virtual display, and its window list, for the real-window tests
  openbox wmctrl
  at-spi2-core gir1.2-atspi-2.0 python3 python3-gi dbus dbus-x11
  # desktop integration: icons rasterized at build time, the .deb's library dependencies,
  # and GNOME's thumbnail factory for the thumbnailer's test
  desktop-file-utils shared-mime-info librsvg2-bin dpkg-dev file man-db gir1.2-gnomedesktop-4.0
  bubblewrap
  # tarvik-info --csv opened in LibreOffice Calc, headless (tests/cli/csv_output_test.py)
  libreoffice-calc-nogui
  # the window's fonts
  fonts-dejavu-core fonts-liberation2
)

# Installed, in the database's short status, is i (its triggers maybe still pending, t or W)
# with no error flag after it; a package the database does not know at all is missing too.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 ~ /^.[itW]$/ { print $1 }' || true)
missing=()
for package in "${packages[@]}"; do
  if ! grep -qxF "$package" <<<"$installed"; then missing+=("$package"); fi
done

if [ "${1:-}" = "--list" ]; then
  if [ ${#missing[@]} -gt 0 ]; then printf '%s\n' "${missing[@]}"; fi
  exit 0
fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
