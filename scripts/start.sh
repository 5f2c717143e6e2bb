#!/usr/bin/env bash
# Sets up, builds and starts Tarvik's browser window in a folder of maps: the real maps
# beside the repository (../shared/realdata) when they are there, otherwise a folder of
# sample maps, a saved game, a damaged map and a file that is no map, which the project
# writes itself. Without a display it says what is missing and how to run this same command
# under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

bash scripts/setup.sh
bash scripts/build.sh

maps=""
for candidate in ../shared/realdata/wargus ../shared/realdata; do
  if [ -d "$candidate" ]; then
    maps=$candidate
    break
  fi
done
if [ -z "$maps" ]; then
  maps=${XDG_CACHE_HOME:-$HOME/.cache}/tarvik/sample-maps
  mkdir -p "$maps"
  "$repo/build/src/samples/tarvik-samples" "$maps" >/dev/null
  echo "No real maps beside the repository; showing sample maps in $maps"
fi

# The program's own hint names the installed `tarvik`, which a fresh clone does not have yet:
# from here, the command that works is this script under a virtual display.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  echo "Tarvik is built, but there is no display to open its window on (no Wayland display," >&2
  echo "and no X server answers on DISPLAY='${DISPLAY:-}'). Start it under a virtual X server:" >&2
  echo "    xvfb-run -a bash scripts/start.sh" >&2
  exit 2
fi

cd "$maps"
exec "$repo/build/src/app/tarvik"
