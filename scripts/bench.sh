#!/usr/bin/env bash
# Builds Tarvik for speed (Release, in build-bench) and measures it, each figure beside its
# reference measured in the same run:
#
#   1. Google Benchmark: reading and drawing each real map beside a plain open + read +
#      close of the same file (tarvik_reader_bench); comparing two maps (--compare) beside
#      the floor reading of both (tarvik_compare_bench);
#   2. tarvik-info over a folder of BENCH_FILES (876) maps, as trace, summary and JSON,
#      against the floor reader (bench/floor_reader.cpp: open, fstat, one pread into one
#      kept buffer, close) over the same files;
#   3. tarvik-info on one map against `cat` of it, in CPU time (user + system);
#   4. tarvik-thumbnailer -s 256 on a map against GNOME's gdk-pixbuf-thumbnailer -s 256 on
#      a 256-pixel PNG;
#   5. with --browser, the window's figures (tarvik_browser_bench, a Release build with the
#      window in build-bench-ui): click to picture, entering a folder of 10,000 maps, and
#      the program's resident memory with that folder open.
#
#   bash scripts/bench.sh [--no-micro] [--browser] [benchmark options...]
#
# The folder holds the real maps of ../shared/realdata (or $TARVIK_REALDATA) and the
# generated ones, copied round-robin under distinct names. Timing uses hyperfine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
micro=1
browser=0
bench_args=()
for arg in "$@"; do
  case "$arg" in
    --no-micro) micro=0 ;;
    --browser) browser=1 ;;
    *) bench_args+=("$arg") ;;
  esac
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_UI=OFF >/dev/null
cmake --build "$build" --target tarvik_reader_bench tarvik_compare_bench tarvik_bench_maps tarvik_floor_reader \
  tarvik-info tarvik-thumbnailer -- -j2
info="$PWD/$build/src/cli/tarvik-info"
thumbnailer="$PWD/$build/src/thumbnailer/tarvik-thumbnailer"
floor="$PWD/$build/bench/tarvik_floor_reader"
realdata=${TARVIK_REALDATA:-../shared/realdata}

if ! command -v hyperfine >/dev/null; then
  echo "hyperfine is missing (Debian package hyperfine)" >&2
  exit 1
fi

# The trace must not change with any speed-up.
if [ -f "$realdata/expected/realdata.trace" ]; then
  if (cd "$realdata" && "$info" --trace war2tools/* wargus/*) |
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
  TARVIK_REALDATA="$realdata" "$build/bench/tarvik_compare_bench" "${bench_args[@]}"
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

# Prints each command's mean wall and CPU time and its ratio to the first command's.
ratios() {
  python3 - "$1" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
first = results[0]
cpu = lambda r: r["user"] + r["system"]
for r in results:
    print(f'   {r["command"]:<24} wall {r["mean"] * 1000:8.2f} ms ({r["mean"] / first["mean"]:.2f} x)'
          f'   CPU {cpu(r) * 1000:8.2f} ms ({cpu(r) / cpu(first):.2f} x)')
PY
}

echo "== the folder: tarvik-info against the floor reader (goal: at most 1.5 x)"
hyperfine -N --warmup 3 --min-runs 20 --export-json "$folder/.folder.json" \
  -n floor "$floor ${files[*]}" \
  -n "tarvik-info --trace" "$info --trace ${files[*]}" \
  -n "tarvik-info" "$info ${files[*]}" \
  -n "tarvik-info --json" "$info --json ${files[*]}" >/dev/null
ratios "$folder/.folder.json"

echo "== a collection-like folder (bench/collection_folder.py): --duplicates against --json"
echo "   (goal: at most 1.5 x), --csv against the floor reader (goal: at most 1.5 x)"
collection_sources=("$folder/.generated")
if [ -d "$realdata/wargus" ]; then collection_sources=("$realdata/war2tools" "$realdata/wargus" "${collection_sources[@]}"); fi
python3 bench/collection_folder.py "${collection_sources[@]}" "$folder/.collection" "${BENCH_FILES:-876}"
collection=("$folder"/.collection/*)
hyperfine -N --warmup 3 --min-runs 15 --export-json "$folder/.collection.json" \
  -n "tarvik-info --json -r" "$info --json -r $folder/.collection" \
  -n floor "$floor ${collection[*]}" \
  -n "tarvik-info --duplicates -r" "$info --duplicates -r $folder/.collection" \
  -n "tarvik-info --duplicates=terrain -r" "$info --duplicates=terrain -r $folder/.collection" \
  -n "tarvik-info --csv -r" "$info --csv -r $folder/.collection" >/dev/null
ratios "$folder/.collection.json"

map=${files[0]}
for candidate in "${files[@]}"; do
  if [ "$(stat -c %s "$candidate")" -gt 100000 ] && [[ "$candidate" == *.pud ]]; then map=$candidate; break; fi
done
echo "== one map ($(basename "$map")): tarvik-info against cat (goal: at most 1.5 x in CPU time)"
hyperfine -N --warmup 20 --min-runs 300 --export-json "$folder/.single.json" \
  -n cat "cat $map" -n "tarvik-info" "$info $map" >/dev/null
ratios "$folder/.single.json"

echo "== thumbnails of 256 pixels: tarvik-thumbnailer against gdk-pixbuf-thumbnailer (goal: at most 1.0 x)"
if command -v gdk-pixbuf-thumbnailer >/dev/null; then
  "$thumbnailer" -s 256 "$map" "$folder/.picture-256.png"
  hyperfine -N --warmup 10 --min-runs 100 --export-json "$folder/.thumbnail.json" \
    -n gdk-pixbuf-thumbnailer "gdk-pixbuf-thumbnailer -s 256 $folder/.picture-256.png $folder/.gdk.png" \
    -n tarvik-thumbnailer "$thumbnailer -s 256 $map $folder/.tarvik.png" >/dev/null
  ratios "$folder/.thumbnail.json"
else
  echo "   gdk-pixbuf-thumbnailer is missing (Debian package libgdk-pixbuf2.0-bin): skipped"
fi

if [ "$browser" = 1 ]; then
  echo "== the browser window (offscreen)"
  cmake -S . -B build-bench-ui -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench-ui --target tarvik_browser_bench -- -j2
  build-bench-ui/bench/tarvik_browser_bench --benchmark_filter='BrowserEntersFolder|ClickToPicture'
fi
