#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tarvik needs.
# Non-interactive and idempotent; run as root (or through sudo).
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libglib2.0-dev libspng-dev
  # the collection's cache of examined maps, and the MD5 names of freedesktop thumbnails
  libsqlite3-dev libssl-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # coverage of the tests and the fuzz corpus (scripts/coverage.sh)
  gcovr
  # the window on Wayland desktops (Qt's platform plugin)
  qt6-wayland
  # window checks: a virtual display, input, screenshots, accessibility; a headless
  # Wayland compositor
  xvfb xauth xdotool x11-utils imagemagick weston
  at-spi2-core gir1.2-atspi-2.0 python3 python3-gi dbus dbus-x11
  # desktop integration: icons rasterized at build time, the .deb's library dependencies,
  # and GNOME's thumbnail factory for the thumbnailer's test
  desktop-file-utils shared-mime-info librsvg2-bin dpkg-dev file man-db gir1.2-gnomedesktop-4.0
  bubblewrap
  # the window's fonts
  fonts-dejavu-core fonts-liberation2
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
