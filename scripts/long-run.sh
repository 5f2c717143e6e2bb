#!/usr/bin/env bash
# The long run of the browser window: it clicks through a folder of thousands of user
# files (real maps, generated ones, damaged copies and random bytes) pass after pass on
# Qt's offscreen platform, writing the process's memory after each pass; then it does it
# again under LeakSanitizer, which reports anything not freed at the end.
#
#   bash scripts/long-run.sh [FILES] [PASSES]        defaults: 5000 files, 20 passes
#
# The leak run takes a quarter of the passes (at least two). The folder lives in
# build/long-run/ while the run lasts. Figures and leak reports go to build/long-run/*.log.
set -euo pipefail
cd "$(dirname "$0")/.."

files=${1:-5000}
passes=${2:-20}
leak_passes=$(( passes / 4 > 2 ? passes / 4 : 2 ))
export TARVIK_REALDATA=${TARVIK_REALDATA:-$PWD/../shared/realdata}

bash scripts/build.sh >/dev/null
cmake --build build --target tarvik_browser_long_run >/dev/null
program=build/tests/long_run/tarvik_browser_long_run
lsan=$(g++ -print-file-name=liblsan.so.0)
mkdir -p build/long-run
rm -rf build/long-run/folder

echo "== memory: $files files, $passes passes (build/long-run/memory.log)"
"$program" --files "$files" --passes "$passes" --folder build/long-run/folder | tee build/long-run/memory.log
rm -rf build/long-run/folder

echo "== leaks: $files files, $leak_passes passes under LeakSanitizer (build/long-run/leaks.log)"
status=0
LD_PRELOAD="$lsan" "$program" --files "$files" --passes "$leak_passes" --folder build/long-run/folder \
  >build/long-run/leaks.log 2>&1 || status=$?
cat build/long-run/leaks.log
rm -rf build/long-run/folder
exit "$status"
