#!/usr/bin/env bash
# Builds Tarvik for speed (Release, in build-bench), runs the benchmarks of the reader and
# the renderer, then times `tarvik-info --trace` over a folder of map files against `cat`
# of the same files, side by side in one run (and against a `cat` that keeps its buffer).
#
#   bash scripts/bench.sh [--no-micro] [--profile] [benchmark options...]
#
# The folder holds BENCH_FILES (876) files: the real maps of ../shared/realdata (or
# $TARVIK_REALDATA) and the generated ones, copied round-robin under distinct names.
# --profile adds the system calls of both commands (strace -c) and the start-up time of
# each program. Timing uses hyperfine, installed on the spot when missing (as root).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
micro=1
profile=0
bench_args=()
for arg in "$@"; do
  case "$arg" in
    --no-micro) micro=0 ;;
    --profile) profile=1 ;;
    *) bench_args+=("$arg") ;;
  esac
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_UI=OFF >/dev/null
cmake --build "$build" --target tarvik_reader_bench tarvik_bench_maps tarvik-info -- -j2
info="$build/src/cli/tarvik-info"
realdata=${TARVIK_REALDATA:-../shared/realdata}

# The trace must not change with any speed-up.
if [ -f "$realdata/expected/realdata.trace" ]; then
  if (cd "$realdata" && "$OLDPWD/$info" --trace war2tools/* wargus/*) |
      cmp -s - "$realdata/expected/realdata.trace"; then
    echo "tarvik-info --trace of the real maps: identical to expected/realdata.trace"
  else
    echo "tarvik-info --trace of the real maps DIFFERS from expected/realdata.trace" >&2
    exit 1
  fi
fi

if [ "$micro" = 1 ]; then
  echo "== Google Benchmark (Debian's library says it was built as DEBUG: that is the"
  echo "   library's own build and does not slow the code measured)"
  TARVIK_REALDATA="$realdata" "$build/bench/tarvik_reader_bench" "${bench_args[@]}"
fi

# The folder of maps.
folder=$(mktemp -d /tmp/tarvik-bench-folder.XXXXXX)
trap 'rm -rf "$folder"' EXIT
"$build/bench/tarvik_bench_maps" "$folder/.generated"
sources=()
if [ -d "$realdata/wargus" ]; then sources+=("$realdata"/war2tools/* "$realdata"/wargus/*); fi
sources+=("$folder"/.generated/*)
count=${BENCH_FILES:-876}
for ((i = 0; i < count; i++)); do
  source=${sources[i % ${#sources[@]}]}
  cp "$source" "$folder/$(printf '%04d' "$i")-$(basename "$source")"
done
files=("$folder"/[0-9]*)
echo "== ${#files[@]} files, $(du -sh --apparent-size "$folder" | cut -f1) in $folder"

if ! command -v hyperfine >/dev/null && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends hyperfine >/dev/null
fi
results="$folder/.results.csv"
# cat allocates its 128 KiB buffer anew for every file, above glibc's mmap threshold, so
# every file costs it an mmap and a munmap; where munmap is dear (virtual machines) that
# dominates. The third command keeps cat's buffer on the heap, for an honest floor.
keep_buffer=glibc.malloc.mmap_threshold=4194304
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --min-runs 20 --export-csv "$results" \
    -n cat "cat $folder/[0-9]*" \
    -n "tarvik-info --trace" "$info --trace $folder/[0-9]*" \
    -n "cat (buffer kept)" "GLIBC_TUNABLES=$keep_buffer cat $folder/[0-9]*"
else
  # Without hyperfine: the median of 21 runs of each, alternating.
  echo "command,mean" >"$results"
  for name in cat tarvik-info; do : >"$folder/.$name"; done
  for ((run = 0; run < 21; run++)); do
    for name in cat tarvik-info; do
      start=$(date +%s%N)
      if [ "$name" = cat ]; then cat "${files[@]}" >/dev/null; else "$info" --trace "${files[@]}" >/dev/null; fi
      echo $(( $(date +%s%N) - start )) >>"$folder/.$name"
    done
  done
  for name in cat tarvik-info; do
    echo "$name,$(sort -n "$folder/.$name" | sed -n 11p | awk '{print $1 / 1e9}')" >>"$results"
  done
  cat "$results"
fi
awk -F, 'NR > 1 { wall[NR] = $2; cpu[NR] = $5 + $6 }
  END {
    printf "== tarvik-info --trace takes %.2f x the time of cat (goal: at most 1.5)", wall[3] / wall[2]
    if (cpu[2] > 0) printf "; %.2f x its CPU time (user + system)", cpu[3] / cpu[2]
    printf "\n"
    if (4 in wall) printf "   and %.2f x the time of cat with its buffer kept; %.2f x its CPU time\n",
                          wall[3] / wall[4], cpu[3] / cpu[4]
  }' "$results"

if [ "$profile" = 1 ]; then
  echo "== system calls over the folder (strace -c)"
  for name in cat tarvik-info; do
    if [ "$name" = cat ]; then command=(cat); else command=("$info" --trace); fi
    strace -c -f -o "$folder/.strace" "${command[@]}" "${files[@]}" >/dev/null
    echo "-- $name"
    sed -n '1,10p' "$folder/.strace"
  done
  echo "== start-up of each program (no files)"
  hyperfine --warmup 3 -N -n "cat /dev/null" "cat /dev/null" -n "tarvik-info --help" "$info --help"
fi
