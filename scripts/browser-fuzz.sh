#!/usr/bin/env bash
# Drives the browser window with many seeded random sequences of input (offscreen) and
# checks after every event that it shows no file or the reading of exactly one.
#
#   bash scripts/browser-fuzz.sh [SEQUENCES] [FIRST_SEED]     e.g. bash scripts/browser-fuzz.sh 5000
#
# SEQUENCES defaults to 2000, FIRST_SEED to 1000 (the test suite runs seeds 1 to 200). A
# failing sequence is printed with its seed and its shortest form, ready to be kept as a
# case in tests/ui/browser/browser_invariant_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."

sequences=${1:-2000}
first=${2:-1000}
cmake --build build --target ui_browser_invariant_test >/dev/null
start=$(date +%s)
TARVIK_BROWSER_SEQUENCES=$sequences TARVIK_BROWSER_FIRST_SEED=$first QT_QPA_PLATFORM=offscreen \
  build/tests/ui/browser/ui_browser_invariant_test --gtest_filter='RandomSequenceTest.*'
echo "$sequences sequences (seeds $first to $((first + sequences - 1))) in $(( $(date +%s) - start )) s"
