#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the full build with every test, then the
# core once more under AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# fuzzing the reader and the renderer, half a minute of the archive reading, 20 seconds of
# the collection's cache database and 20 of the gallery's manifest (clang, libFuzzer), side
# by side.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
# The setup installed every tool the tests use: a test that misses one fails instead of
# skipping. Skips stay for what the machine itself cannot do, each saying why.
export TARVIK_REQUIRE_TOOLS=1
# One test a core: every test works in folders of its own, and readings of the same real
# maps in two processes wait for each other's instant instead of refusing.
jobs=$(nproc)
(cd build && ctest -j"$jobs" --output-on-failure)

cmake -S . -B build-sanitize -G Ninja -DTARVIK_SANITIZE=ON -DTARVIK_BUILD_UI=OFF \
  -DTARVIK_BUILD_BENCH=OFF
cmake --build build-sanitize
(cd build-sanitize && ctest -j"$jobs" --output-on-failure)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTARVIK_FUZZ=ON -DTARVIK_BUILD_UI=OFF \
  -DTARVIK_BUILD_BENCH=OFF
cmake --build build-fuzz --target tarvik_reader_fuzz tarvik_fuzz_seeds tarvik_archive_fuzz \
  tarvik_fuzz_archive_seeds tarvik_cache_fuzz tarvik_fuzz_cache_seeds tarvik_manifest_fuzz
(cd build-fuzz/fuzz && ctest -j"$jobs" --output-on-failure)
