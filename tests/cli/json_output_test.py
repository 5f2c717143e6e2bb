#!/usr/bin/python3
"""tarvik-info --json checked with a real JSON parser against --trace of the same files.

Every line must be strict JSON in UTF-8 without raw control characters; each file's object
must carry the values the trace prints for that file; the closing line must count the
verdicts. Also runs tarvik-info with standard error on a pseudo-terminal to see the progress
bar there and nowhere else.

Usage: json_output_test.py TARVIK_INFO MAKE_TEST_MAPS [REALDATA]
"""
import collections
import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import threading

TRACE_ESCAPE = re.compile(rb"\\x([0-9a-f]{2})")
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def unescape_trace(text):
    return TRACE_ESCAPE.sub(lambda m: bytes([int(m.group(1), 16)]), text)


def windows1252(data):
    # Python's codec refuses the five bytes Windows-1252 leaves undefined; like most
    # decoders, tarvik maps them to the C1 control of the same number.
    return "".join(chr(b) if b in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([b]).decode("cp1252")
                   for b in data)


def fields(line):
    """The KEY=VALUE fields of a record, player or map line."""
    return dict(part.split(b"=", 1) for part in line.split(b"\t") if b"=" in part)


def parse_trace(output):
    files = []
    for line in output.split(b"\n")[:-1]:
        kind, _, rest = line.partition(b"\t")
        if kind == b"file":
            files.append({"path": unescape_trace(rest), "players": []})
        elif kind in (b"result", b"error"):
            files[-1][kind.decode()] = rest
        elif kind in (b"record", b"map"):
            files[-1][kind.decode()] = fields(line)
        elif kind == b"player":
            files[-1]["players"].append(fields(line))
    return files


def parse_json_lines(output):
    objects = []
    for number, raw in enumerate(output.split(b"\n")[:-1], 1):
        text = raw.decode("utf-8")  # strict: a line that is no UTF-8 fails here
        check(not re.search("[\x00-\x1f\x7f-\x9f]", text), f"line {number} holds a raw control character")
        objects.append(json.loads(text))
    return objects


def compare(trace, obj):
    where = repr(trace["path"])
    if "path_bytes" in obj:
        check(bytes.fromhex(obj["path_bytes"]) == trace["path"], f"{where}: path_bytes")
        check(obj["path"] == trace["path"].decode("utf-8", "replace"), f"{where}: path shown")
    else:
        check(obj["path"].encode("utf-8") == trace["path"], f"{where}: path")
    if "error" in trace:
        check(obj["verdict"] is None and obj["error"] == trace["error"].decode(), f"{where}: error")
        return
    check(obj["verdict"] == trace["result"].decode(), f"{where}: verdict")
    check(obj["error"] is None, f"{where}: error should be null")
    record = trace["record"]
    check(obj["description"] == windows1252(unescape_trace(record[b"Description"])), f"{where}: description")
    for key, name in (("dimension", b"Dimension"), ("tileset", b"Tileset"), ("version", b"Version"),
                      ("file_size", b"FileSize")):
        check(obj[key] == int(record[name]), f"{where}: {key}")
    check(obj["map_valid"] == (record[b"MapValid"] == b"1"), f"{where}: map_valid")
    check(len(obj["players"]) == 8 and len(trace["players"]) == 8, f"{where}: eight players")
    for number, (player, traced) in enumerate(zip(obj["players"], trace["players"]), 1):
        check(player["number"] == number, f"{where}: player number")
        for key in ("Race", "Owner", "Units", "Gold", "Oil", "Lumber"):
            check(player[key.lower()] == int(traced[key.encode()]), f"{where}: player {number} {key}")
    for key, name in (("gold_mines", b"GoldMines"), ("gold_total", b"GoldTotal"),
                      ("oil_patches", b"OilPatches"), ("oil_total", b"OilTotal")):
        check(obj[key] == int(trace["map"][name]), f"{where}: {key}")
    corrupted = obj["verdict"].startswith("Corrupted")
    check((obj["damage"] is not None) == corrupted, f"{where}: damage only for corrupted files")
    if corrupted:
        check(re.fullmatch("[a-z-]+", obj["damage"]["id"]) and obj["damage"]["text"], f"{where}: damage")


def run(program, arguments, **kwargs):
    return subprocess.run([program] + arguments, capture_output=True, **kwargs)


def check_json_against_trace(info, folders):
    traced = run(info, ["--trace", "-r"] + folders)
    as_json = run(info, ["--json", "-r"] + folders)
    check(as_json.returncode == traced.returncode, "the same exit status for --json and --trace")
    check(as_json.stderr == b"", f"nothing on standard error: {as_json.stderr!r}")
    files = parse_trace(traced.stdout)
    objects = parse_json_lines(as_json.stdout)
    check(len(objects) == len(files) + 1, "one object per file and a summary")
    for trace, obj in zip(files, objects):
        check(obj["type"] == "file", "file objects first")
        compare(trace, obj)
    summary = objects[-1]
    verdicts = collections.Counter(f["result"].decode() for f in files if "result" in f)
    check(summary["type"] == "summary" and summary["files"] == len(files), "summary counts the files")
    check(all(summary["verdicts"][name] == verdicts.get(name, 0) for name in summary["verdicts"]),
          f"summary counts each verdict: {summary} against {dict(verdicts)}")
    check(set(verdicts) <= set(summary["verdicts"]), "summary names every verdict")
    return {obj["path"]: obj for obj in objects[:-1]}


def check_samples(by_path, maps):
    lake = by_path[maps + "/lake.pud"]
    check(lake["description"] == 'Lake "Q"\\\u20ac caf\u00e9 \u0081', f"lake description {lake['description']!r}")
    check(lake["verdict"] == "ValidScenario" and lake["era"] == "Forest" and lake["dimension"] == 64, "lake")
    check(lake["gold_mines"] == 1 and lake["oil_patches"] == 1, "lake's gold mine and oil patch")
    cafe = by_path[maps + "/caf\ufffd.pud"]
    check(cafe["path_bytes"] == (maps.encode() + b"/caf\xe9.pud").hex(), "path_bytes of a Latin-1 name")
    check(by_path[maps + "/wrong-version.pud"]["damage"]["id"] == "wrong-version", "wrong-version damage")
    check(by_path[maps + "/cut-short.pud"]["damage"]["id"] == "unit-section-cut-short", "cut-short damage")
    winter = by_path[maps + "/winter.sav"]
    check(winter["verdict"] == "ValidSavegame", "winter.sav is a savegame")
    check(winter["description"] == '\tWinter "siege" \x7f\x9d', f"winter description {winter['description']!r}")
    check(by_path[maps + "/deeper/Nested.Sav"]["verdict"] == "ValidSavegame", "walk finds Nested.Sav")
    check(by_path[maps + "/spss.sav"]["verdict"] == "NotWarcraftFile", "SPSS file is foreign")
    check(not any(path.endswith(".txt") for path in by_path), "the walk takes user files only")


def check_progress_bar(info, file_path):
    arguments = ["--json"] + [file_path] * 60
    plain = run(info, arguments)
    master, slave = pty.openpty()
    with subprocess.Popen([info] + arguments, stdout=subprocess.PIPE, stderr=slave) as child:
        os.close(slave)
        # Standard output is read beside the terminal, so that neither fills up.
        out = []
        reader = threading.Thread(target=lambda: out.append(child.stdout.read()))
        reader.start()
        shown = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other side closed
                break
            if not chunk:
                break
            shown += chunk
        reader.join()
        out = out[0]
    os.close(master)
    check(out == plain.stdout, "standard output is the same with a progress bar on the terminal")
    check(b"60/60 files" in shown and b"\r" in shown, f"progress bar on the terminal: {shown[-200:]!r}")
    check(shown.endswith(b"\r\x1b[K"), "the bar is cleared at the end")


def main():
    info, make_maps = sys.argv[1], sys.argv[2]
    realdata = sys.argv[3] if len(sys.argv) > 3 else ""
    with tempfile.TemporaryDirectory(prefix="tarvik-json-") as work:
        subprocess.run([make_maps, work], check=True)
        maps = work + "/maps"
        folders = [maps]
        if realdata and os.path.isdir(os.path.join(realdata, "wargus")):
            folders.append(realdata)
        else:
            print("the real maps are absent; checking the built samples only")
        by_path = check_json_against_trace(info, folders)
        check_samples(by_path, maps)
        check_progress_bar(info, maps + "/lake.pud")
    for failure in FAILURES:
        print("FAILED:", failure)
    print(f"{len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
