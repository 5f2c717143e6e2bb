#!/usr/bin/env bash
# Fuzzes the reader and the renderer (tarvik_reader_fuzz, libFuzzer) for a given time.
#
#   bash scripts/fuzz.sh [HOURS] [libFuzzer options...]     e.g. bash scripts/fuzz.sh 8
#
# HOURS defaults to 1 and may be a fraction (0.25). FUZZ_JOBS (default 1) runs that many
# fuzzing processes at once. The fuzzing itself runs the fast build (build-fuzz/fast:
# UndefinedBehaviorSanitizer and checked containers, about three times the executions of
# AddressSanitizer); at the end the whole corpus is replayed once under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-fuzz, the build the tests use).
#
# The corpus grows in build-fuzz/corpus from run to run; it starts from the generated seeds
# (tarvik_fuzz_seeds), the regression fixtures and the real maps of ../shared/realdata.
# Findings land in build-fuzz/findings/. To turn one into a regression fixture:
#   build-fuzz/fuzz/tarvik_reader_fuzz -minimize_crash=1 -runs=100000 FINDING
# then copy the smallest result into tests/regressions/corpus/ and list it in
# tests/regressions/verdicts.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."

hours=${1:-1}
shift $(( $# > 0 ? 1 : 0 ))
seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
jobs=${FUZZ_JOBS:-1}
realdata=${TARVIK_REALDATA:-../shared/realdata}

configure() {  # configure BUILD_DIR SANITIZERS
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DTARVIK_FUZZ=ON -DTARVIK_BUILD_UI=OFF \
    -DTARVIK_BUILD_BENCH=OFF -DTARVIK_FUZZ_SANITIZERS="$2" >/dev/null
}
configure build-fuzz address,undefined
configure build-fuzz/fast undefined
cmake --build build-fuzz --target tarvik_reader_fuzz tarvik_fuzz_seeds -- -j2
cmake --build build-fuzz/fast --target tarvik_reader_fuzz -- -j2

mkdir -p build-fuzz/corpus build-fuzz/findings
build-fuzz/fuzz/tarvik_fuzz_seeds build-fuzz/seeds
folders=(build-fuzz/corpus build-fuzz/seeds tests/regressions/corpus)
for folder in war2tools wargus; do
  if [ -d "$realdata/$folder" ]; then folders+=("$realdata/$folder"); fi
done

options=(-max_len=400000 -timeout=10 -dict=fuzz/tarvik.dict -print_final_stats=1
         -artifact_prefix=build-fuzz/findings/ -max_total_time="$seconds")
if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs" -ignore_crashes=1); fi

echo "== fuzzing for $hours h ($seconds s) with $jobs process(es); log: build-fuzz/fuzz.log"
build-fuzz/fast/fuzz/tarvik_reader_fuzz "${options[@]}" "$@" "${folders[@]}" \
  2>&1 | tee build-fuzz/fuzz.log | grep -E '^(#[0-9]+.*(pulse|DONE)|stat::|==[0-9]+==ERROR|SUMMARY)' || true

echo "== replaying the corpus under AddressSanitizer; log: build-fuzz/replay.log"
if ! build-fuzz/fuzz/tarvik_reader_fuzz -max_len=400000 -runs=0 \
    -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus >build-fuzz/replay.log 2>&1; then
  grep -E '==[0-9]+==ERROR|SUMMARY|tarvik_reader_fuzz:' build-fuzz/replay.log || true
fi

findings=$(find build-fuzz/findings -type f | wc -l)
echo "== $findings finding(s) in build-fuzz/findings"
[ "$findings" -eq 0 ]
