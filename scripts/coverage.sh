#!/usr/bin/env bash
# Line and branch coverage of the test suite and the fuzz corpus (gcov counters, gcovr).
#
#   bash scripts/coverage.sh [CMAKE_OPTIONS...]
#
# e.g. bash scripts/coverage.sh -DTARVIK_BUILD_UI=OFF for a quicker run without the windows
# (and without the file manager's operations, which live with them).
# TARVIK_COVERAGE_TESTS=REGEX runs only the tests whose names match (ctest -R), e.g. the
# windows, the file manager and the desktop services alone:
#   TARVIK_COVERAGE_TESTS='^(ui_|film_)' bash scripts/coverage.sh
#
# Builds build-coverage/ with --coverage, runs every test (in parallel, one job a core),
# replays the generated seeds, the regression fixtures, the real maps and, when a fuzzing
# run left one, build-fuzz/corpus through the fuzz target, then writes
# build-coverage/coverage/index.html (file by file) and prints the figures per folder of
# src/ as the README's table gives them. Lines that only a failing device or a refusing
# kernel reaches are listed in docs/coverage.md.
set -euo pipefail
cd "$(dirname "$0")/.."
realdata=${TARVIK_REALDATA:-../shared/realdata}

cmake -S . -B build-coverage -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIK_COVERAGE=ON \
  -DTARVIK_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build build-coverage -- -j"$(nproc)"
find build-coverage -name '*.gcda' -delete

selected=()
if [ -n "${TARVIK_COVERAGE_TESTS:-}" ]; then selected=(-R "$TARVIK_COVERAGE_TESTS"); fi
(cd build-coverage && ctest -j"$(nproc)" --output-on-failure "${selected[@]}") ||
  echo "== some tests failed; the figures count what ran"

build-coverage/fuzz/tarvik_fuzz_seeds build-coverage/seeds >/dev/null
inputs=(build-coverage/seeds tests/regressions/corpus)
for folder in "$realdata/war2tools" "$realdata/wargus" build-fuzz/corpus; do
  if [ -d "$folder" ]; then inputs+=("$folder"); fi
done
build-coverage/fuzz/tarvik_fuzz_replay "${inputs[@]}"

mkdir -p build-coverage/coverage
# Branches that only exceptions take, and those the compiler made up, are no decisions of
# the code and are left out.
gcovr_options=(--root . --filter 'src/' --exclude-unreachable-branches --exclude-throw-branches
               --exclude-lines-by-pattern '.*LCOV_EXCL_LINE.*' build-coverage)
gcovr "${gcovr_options[@]}" --html-details build-coverage/coverage/index.html \
  --json-summary build-coverage/coverage/summary.json
python3 - build-coverage/coverage/summary.json <<'PY'
import collections, json, os, sys
totals = collections.defaultdict(lambda: [0, 0, 0, 0])
for entry in json.load(open(sys.argv[1]))["files"]:
    folder = os.path.dirname(entry["filename"])
    figures = totals[folder]
    figures[0] += entry["line_covered"]; figures[1] += entry["line_total"]
    figures[2] += entry["branch_covered"]; figures[3] += entry["branch_total"]
def percent(part, whole):
    return f"{100.0 * part / whole:.1f} %" if whole else "–"
print("| folder | lines | branches |")
print("|---|---|---|")
for folder in sorted(totals):
    lines, line_total, branches, branch_total = totals[folder]
    print(f"| {folder} | {percent(lines, line_total)} ({lines}/{line_total}) "
          f"| {percent(branches, branch_total)} ({branches}/{branch_total}) |")
PY
