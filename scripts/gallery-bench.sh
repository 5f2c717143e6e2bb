#!/usr/bin/env bash
# Times tarvik-info --gallery over a library of GALLERY_FILES (10,000) maps, each figure as a
# ratio to its reference measured in the same run (hyperfine):
#
#   1. the first run into an empty folder against the floor reader (bench/floor_reader.cpp:
#      open, fstat, one pread, close) over the same files (goal: at most 3 x);
#   2. a second run after one map changed against the first run (goal: at most 0.3 x).
#
#   bash scripts/gallery-bench.sh
#
# The library holds the real maps of ../shared/realdata (or $TARVIK_REALDATA) and the
# generated ones (bench/write_bench_maps.cpp), copied round-robin under distinct names, as
# scripts/bench.sh does; with GALLERY_LIBRARY=distinct each copy gets a terrain cell of its
# own (or a byte near the end of a file without terrain), as tarvik_cli_bench's Distinct
# library does: a collection's maps mostly differ, and copies make the gallery hash every
# map. A Release build in build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_UI=OFF >/dev/null
cmake --build "$build" --target tarvik_bench_maps tarvik_floor_reader tarvik-info -- -j2 >/dev/null
info="$PWD/$build/src/cli/tarvik-info"
floor="$PWD/$build/bench/tarvik_floor_reader"
realdata=${TARVIK_REALDATA:-../shared/realdata}
if ! command -v hyperfine >/dev/null; then
  echo "hyperfine is missing (Debian package hyperfine)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/tarvik-gallery-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
library="$work/library"
gallery="$work/gallery"
mkdir -p "$library"
"$build/bench/tarvik_bench_maps" "$work/generated" >/dev/null
sources=()
if [ -d "$realdata/wargus" ]; then sources+=("$realdata"/war2tools/* "$realdata"/wargus/*); fi
sources+=("$work"/generated/*)
count=${GALLERY_FILES:-10000}
# One process copies them all: a cp a file takes minutes on a busy machine.
python3 - "$library" "$count" "${GALLERY_LIBRARY:-copies}" "${sources[@]}" <<'PY'
import os, struct, sys
library, count, kind, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
blobs = [open(source, "rb").read() for source in sources]

def distinct(data, copy):
    """The copy-th copy made unlike the others, as bench/cli_bench.cpp's DistinctCopy."""
    data = bytearray(data)
    at = 0
    while at + 8 <= len(data):
        length = struct.unpack("<I", data[at + 4:at + 8])[0]
        start, cells = at + 8, min(length, len(data) - at - 8) // 2
        if data[at:at + 4] == b"MTXM" and cells > 1:
            cell = start + 2 * (copy % cells)
            for step in range(1, cells):
                other = start + 2 * ((copy % cells + step) % cells)
                if data[cell:cell + 2] != data[other:other + 2]:
                    data[cell:cell + 2] = data[other:other + 2]
                    break
            return data
        at = start + length
    if len(data) > 64:
        data[len(data) - 1 - copy % 64] ^= 1 + copy // 64 % 255
    return data

for i in range(count):
    data = blobs[i % len(sources)]
    if kind == "distinct":
        data = distinct(data, i // len(sources))
    with open(os.path.join(library, f"{i:05d}-{os.path.basename(sources[i % len(sources)])}"), "wb") as out:
        out.write(data)
PY
files=("$library"/*)
changed=${files[$((count / 2))]}
echo "== ${#files[@]} files, $(du -sh --apparent-size "$library" | cut -f1); one map to change: $(basename "$changed")"

# One map changed between runs: its last byte turned, so that its bytes (and its pages and
# pictures) differ while its size stays.
change_one_map="python3 -c \"import sys; f=open(sys.argv[1],'r+b'); f.seek(-1,2); b=f.read(1); f.seek(-1,2); f.write(bytes([b[0]^1]))\" '$changed'"

# Ten thousand paths are too long for one argument of hyperfine: the floor reader gets them
# from a shell's glob in the library (a bash start is a few milliseconds of a second).
printf 'cd %q && exec %q ./*\n' "$library" "$floor" >"$work/floor.sh"

"$info" --gallery "$gallery" -r "$library" >/dev/null  # warms the cache; the second runs update it
hyperfine -N --runs "${GALLERY_RUNS:-5}" --export-json "$work/first.json" \
  -n floor "bash $work/floor.sh" \
  -n "gallery, first run" --prepare "rm -rf $work/fresh" "$info --gallery $work/fresh -r $library" >/dev/null
hyperfine --runs "${GALLERY_RUNS:-5}" --export-json "$work/second.json" \
  -n "gallery, one map changed" --prepare "$change_one_map" "$info --gallery $gallery -r $library" >/dev/null

python3 - "$work/first.json" "$work/second.json" <<'PY'
import json, sys
first = json.load(open(sys.argv[1]))["results"]
second = json.load(open(sys.argv[2]))["results"]
floor, full = first
changed = second[0]
cpu = lambda r: r["user"] + r["system"]
for r in (floor, full, changed):
    print(f'   {r["command"]:<28} wall {r["mean"] * 1000:9.1f} ms   CPU {cpu(r) * 1000:9.1f} ms')
print(f'   first run / floor:          wall {full["mean"] / floor["mean"]:6.2f} x   CPU {cpu(full) / cpu(floor):6.2f} x'
      '   (goal: at most 3 x)')
print(f'   one map changed / first:    wall {changed["mean"] / full["mean"]:6.3f} x   CPU {cpu(changed) / cpu(full):6.3f} x'
      '   (goal: at most 0.3 x)')
PY
