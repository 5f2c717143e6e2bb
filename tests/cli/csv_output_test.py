#!/usr/bin/python3
"""tarvik-info --csv checked with Python's csv module against --json of the same files, and
with --libreoffice, opened in LibreOffice Calc: converted headless to CSV again and compared
cell by cell.

Every row must end in CR LF (RFC 4180) and be UTF-8; the header must name the JSON's fields
with the players flattened; each file's row must carry its JSON object's values (null as an
empty field). A name with a comma, quotes and a line break and a description that starts with '=' stay exact,
in Calc too, where formulas are not evaluated on import. The Calc check exits 77 (skipped)
when soffice is missing (Debian's libreoffice-calc-nogui, which scripts/setup.sh installs).

Usage: csv_output_test.py TARVIK_INFO MAKE_TEST_MAPS [--libreoffice]
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

FAILURES = []
PLAYER_FIELDS = ["race", "race_name", "owner", "owner_name", "units", "gold", "oil", "lumber"]
HEADER = (["path", "path_bytes", "verdict", "error", "open_error", "damage_id", "damage_text", "description",
           "era", "tileset", "dimension", "version", "file_size", "map_valid"]
          + [f"p{n}_{f}" for n in range(1, 9) for f in PLAYER_FIELDS]
          + ["gold_mines", "gold_total", "oil_patches", "oil_total"])
TRICKY = '=1+1, "x" -2'  # a formula's start, a comma, quotes
TRICKY_NAME = 'tricky, "name"\r\n+2.pud'  # a line break, too


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def with_description(pud, old, text):
    """The scenario's bytes with the 32 bytes of its description `old` holding `text`."""
    at = pud.index(old.encode() + b"\0")
    return pud[:at] + text.encode("cp1252").ljust(32, b"\0") + pud[at + 32:]


def cell(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def expected_row(obj):
    row = [obj["path"], obj.get("path_bytes", ""), obj["verdict"], obj["error"], obj["open_error"],
           obj["damage"]["id"] if obj["damage"] else None, obj["damage"]["text"] if obj["damage"] else None,
           obj["description"], obj["era"], obj["tileset"], obj["dimension"], obj["version"], obj["file_size"],
           obj["map_valid"]]
    for player in obj["players"]:
        row += [player[f] for f in PLAYER_FIELDS]
    row += [obj["gold_mines"], obj["gold_total"], obj["oil_patches"], obj["oil_total"]]
    return [cell(v) for v in row]


def parse(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def main():
    program, make_maps = sys.argv[1], sys.argv[2]
    libreoffice = "--libreoffice" in sys.argv[3:]
    if libreoffice and not shutil.which("soffice"):
        # scripts/test.sh asks for every tool that scripts/setup.sh installs: there, a failure.
        required = os.environ.get("TARVIK_REQUIRE_TOOLS") == "1"
        print("soffice is missing (Debian package libreoffice-calc-nogui): " + ("failed" if required else "skipped"))
        return 1 if required else 77
    with tempfile.TemporaryDirectory(prefix="tarvik-csv-") as work:
        subprocess.run([make_maps, work], check=True, capture_output=True)
        maps = os.path.join(work, "maps")
        scenario = os.path.join(maps, "UPPER.PUD")
        with open(scenario, "rb") as f, open(os.path.join(maps, TRICKY_NAME), "wb") as out:
            out.write(with_description(f.read(), "Upper", TRICKY))

        run = lambda mode: subprocess.run([program, mode, "-r", maps], capture_output=True).stdout
        objects = [json.loads(line) for line in run("--json").splitlines()][:-1]
        data = run("--csv")
        check(data.endswith(b"\r\n"), "the last row ends in CR LF")
        rows = parse(data)
        check(rows[0] == HEADER, f"header {rows[0]}")
        check(len(rows) == len(objects) + 1, f"{len(rows) - 1} rows for {len(objects)} files")
        for obj, row in zip(objects, rows[1:]):
            check(row == expected_row(obj), f"row of {obj['path']}:\n  {row}\n  {expected_row(obj)}")
        check(any(row[0].endswith("/" + TRICKY_NAME) and row[7] == TRICKY for row in rows), "the tricky row, exact")
        # Outside quoted fields every line break is CR LF.
        check(data.count(b"\r\n") == len(rows) + 1, "one CR LF a row, and the one inside the tricky field")

        if libreoffice:
            source = os.path.join(work, "maps.csv")
            with open(source, "wb") as f:
                f.write(data)
            # Import: comma, quote, UTF-8, from line 1, quoted fields as text, no special
            # numbers, formulas not evaluated; export: quoted texts, cells as they are.
            options = "44,34,76,1,,1033,true,false,false,false,false,-1,false"
            out = os.path.join(work, "out")
            converted = subprocess.run(
                ["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                 f"--infilter=CSV:{options}", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true",
                 "--outdir", out, source], capture_output=True, timeout=240)
            check(converted.returncode == 0, f"soffice: {converted.stderr!r}")
            with open(os.path.join(out, "maps.csv"), "rb") as f:
                calc = parse(f.read())
            check(len(calc) == len(rows), f"Calc has {len(calc)} rows for {len(rows)}")
            for number, (ours, theirs) in enumerate(zip(rows, calc)):
                # Calc gives booleans in its own capitals.
                theirs = [t.lower() if t in ("TRUE", "FALSE") else t for t in theirs]
                theirs = [t.replace("\n", "\r\n") if "\r\n" in o else t for o, t in zip(ours, theirs)]
                check(ours == theirs, f"row {number} in Calc:\n  {theirs}\n  {ours}")

    for failure in FAILURES:
        print("FAIL:", failure)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
