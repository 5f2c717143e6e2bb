#!/usr/bin/env bash
# Sets up, builds and starts Tarvik's browser window in a folder of maps: the real maps
# beside the repository (../shared/realdata) when they are there, otherwise a folder of
# sample maps, a saved game, a damaged map and a file that is no map, which the project
# writes itself. Without a display the program says what is missing and how to run it
# under a virtual X server (xvfb-run).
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

cd "$maps"
exec "$repo/build/src/app/tarvik"
