#!/usr/bin/env bash
# The long runs of the file safety checks, with their figures at the end:
#   - random sequences of file operations under injected faults (in memory),
#   - real copies and moves killed at random instants,
#   - several processes reading the real maps at once.
#
#   bash scripts/crash-run.sh [SEQUENCES] [KILL_ROUNDS] [READER_SECONDS]
#
# Defaults: 20000 sequences, 1000 kill rounds, 120 s of parallel readers. Needs a built
# build/ (scripts/build.sh). A failing sequence names its seed: add it to kKeptSeeds in
# tests/ui/fileman/film_random_sequences_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
sequences=${1:-20000}
rounds=${2:-1000}
seconds=${3:-120}
realdata=${TARVIK_REALDATA:-../shared/realdata}
first_seed=${TARVIK_FIRST_SEED:-$((RANDOM * 32768 + RANDOM))}

cmake --build build --target film_safety_test tarvik_film_kill_run tarvik-info

echo "== $sequences random sequences from seed $first_seed"
TARVIK_SEQUENCES=$sequences TARVIK_FIRST_SEED=$first_seed QT_QPA_PLATFORM=offscreen \
  build/tests/ui/fileman/film_safety_test --gtest_brief=1

echo "== $rounds real copies and moves killed at random instants"
build/tests/ui/fileman/tarvik_film_kill_run --rounds "$rounds"

echo "== 4 processes reading the real maps for $seconds s"
/usr/bin/python3 tests/cli/parallel_readers_test.py build/src/cli/tarvik-info "$realdata" 4 "$seconds"
