#!/usr/bin/python3
"""Writes a folder like a collectors' one from a few maps: COUNT files, each a changed copy
of a source, round-robin: mostly other maps (a tile changed), one in five a variant of its
source (the first unit moved: the same terrain), one in twenty an exact copy. Collections
hold few copies and many files of one size, which is what --duplicates is timed on.

Usage: collection_folder.py SOURCE_FOLDER... OUT COUNT"""
import os, sys
src_dirs, out, count = sys.argv[1:-2], sys.argv[-2], int(sys.argv[-1])
sources = []
for d in src_dirs:
    for n in sorted(os.listdir(d)):
        p = os.path.join(d, n)
        if os.path.isfile(p): sources.append(p)
os.makedirs(out, exist_ok=True)

def section(data, wanted):
    at = 0
    while at + 8 <= len(data):
        tag, length = data[at:at+4], int.from_bytes(data[at+4:at+8], "little")
        if tag == wanted: return at + 8, length
        at += 8 + length
    return None

for i in range(count):
    source = sources[i % len(sources)]
    data = bytearray(open(source, "rb").read())
    round_ = i // len(sources)
    tiles, units = section(data, b"MTXM"), section(data, b"UNIT")
    if round_ and i % 20:
        if i % 5 == 0 and units and units[1] >= 8:
            data[units[0]] = (data[units[0]] + round_) & 0xFF  # the first unit's x
        elif tiles and tiles[1] > 2 * round_:
            data[tiles[0] + 2 * round_] ^= 1
        elif data:
            data[len(data) // 2] ^= round_ & 0xFF
    open(os.path.join(out, f"{i:04d}-{os.path.basename(source)}"), "wb").write(data)
