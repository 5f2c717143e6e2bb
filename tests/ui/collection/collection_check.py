#!/usr/bin/env python3
"""The collection window seen from outside, on a real X display with openbox.

Starts `tarvik --collection FOLDER` on a private Xvfb display (through
../shared/tools/ui_probe.py, which reads the window as a screen reader does) on a folder of
real maps in two folders, a damaged copy and a zip of a few of them (with a folder inside and
a readme), with a cache and settings of its own. Reads every cell of the table through the
accessibility bus and compares the rows with `tarvik-info --json -r FOLDER`, the members of
the zip among them; types a filter and checks the count; selects two rows by keyboard,
compares them (Ctrl+D) and checks the comparison window's sameness and list of differences
against `tarvik-info --compare`; presses Enter on a row and checks that the browser window
shows that very file; adds a map on disk and checks that the window follows; compares a
member of the zip with its plain copy.

    /usr/bin/python3 tests/ui/collection/collection_check.py --program build/src/app/tarvik \\
        --info build/src/cli/tarvik-info --realdata ../shared/realdata

Exits 0 when all holds, 1 when something did not, 77 when a tool is missing.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SKIP = 77
BROWSER = "User Files Browser"
ARCHIVE = os.path.join("downloads", "pack.zip")
# The maps of the zip, by their names inside it; the first is compared with its plain copy.
ARCHIVE_MAPS = ["campaign/(4)holy-forest.pud", "campaign/(2)no-mans-land.pud", "(3)man-on-the-moon.pud"]
MEMBER_SEPARATOR = "!/"
COMPARING = "Comparing…"
VERDICTS = {"ValidScenario": "Valid scenario", "ValidSavegame": "Valid saved game",
            "CorruptedScenario": "Damaged scenario", "CorruptedSavegame": "Damaged saved game",
            "NotWarcraftFile": "Not a Warcraft II file", "CannotOpen": "Cannot be opened"}


def command_line_rows(info, folder):
    """name -> (verdict, description) as tarvik-info reads the folder."""
    rows = {}
    out = subprocess.run([info, "--json", "-r", folder], capture_output=True, text=True).stdout
    for line in out.splitlines():
        record = json.loads(line)
        if record.get("type") == "file":
            rows[os.path.relpath(record["path"], folder)] = (record["verdict"], record["description"] or "")
    return rows


def shown_name(path):
    """The Name cell of a row: the file's name, or for a member its archive's name and the
    path inside ("pack.zip!/campaign/a.pud")."""
    archive, separator, member = path.partition(MEMBER_SEPARATOR)
    return os.path.basename(archive) + separator + member


def window_rows(probe, title):
    """relative path -> (verdict cell, description cell), from every cell of the table."""
    cells = [o for o in probe.dump(title, all=True)["objects"] if o["role"] == "table cell"]
    headers = [o["name"] for o in probe.dump(title, all=True)["objects"] if o["role"] == "table column header"]
    width = len(headers)
    rows = {}
    for start in range(0, len(cells) - width + 1, width):
        row = dict(zip(headers, (c["name"] or "" for c in cells[start:start + width])))
        path = os.path.join(row["Folder"], row["Name"]) if row["Folder"] else row["Name"]
        rows[path] = (row["Verdict"], row["Description"], cells[start + 1])
    return rows


def compare_top_rows(probe, title, folder, info, report=True):
    """Selects the two top rows (a click, Shift+Down), compares them with Ctrl+D and reads
    the comparison window once its result replaced "Comparing…": its sameness and
    differences must be tarvik-info's. Returns (first, second, sameness), or None."""
    rows = window_rows(probe, title)
    first, second = sorted(rows, key=lambda path: rows[path][2]["y"])[:2]
    cell = rows[first][2]
    probe.click(title, cell["x"] + 10, cell["y"] + 5)
    time.sleep(0.3)
    probe.key("shift+Down", title=title)
    probe.key("ctrl+d", title=title)
    compare_title = f"Compare – {os.path.basename(first)} and {os.path.basename(second)}"
    probe.wait_for_window(compare_title)

    def result():
        objects = probe.dump(compare_title, all=True)["objects"]
        return None if any(o["name"] == COMPARING for o in objects) else objects

    objects = wait_for("the comparison's result", result)
    if objects is None:
        return None
    items = [o["name"] for o in objects if o["role"] == "list item"]
    labels = [o["name"] for o in objects if o["role"] == "label"]
    out = subprocess.run([info, "--compare", os.path.join(folder, first), os.path.join(folder, second)],
                         capture_output=True, text=True).stdout.splitlines()
    sameness, differences = out[4], [line.strip().replace(" -> ", " → ") for line in out[5:]]
    if sameness not in labels or (differences and items != differences):
        print(f"{compare_title}: the window says {labels} / {items}, tarvik-info {sameness!r} / {differences}")
        return None
    unnamed = [o["role"] for o in objects if o["role"] in ("image", "label", "push button") and not o["name"]]
    if unnamed:
        print(f"{compare_title}: without a name for screen readers: {unnamed}")
        return None
    probe.key("Escape", title=compare_title)
    probe.wait_window_gone(compare_title)
    if report:
        print(f"compared {first} and {second} as tarvik-info --compare does: {len(differences)} differences")
    return first, second, sameness


def count_text(probe, title):
    for o in probe.dump(title)["objects"]:
        if o["role"] == "label" and (o["name"] or "").endswith(" maps"):
            return o["name"]
    return None


def wait_for(what, condition, timeout=15.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    print(f"timed out waiting for {what}")
    return None


def make_folder(folder, realdata):
    maps = os.path.join(realdata, "wargus")
    names = sorted(n for n in os.listdir(maps) if n.lower().endswith(".pud"))
    for name in names:
        shutil.copy(os.path.join(maps, name), os.path.join(folder, name))
    os.mkdir(os.path.join(folder, "tools"))
    for name in os.listdir(os.path.join(realdata, "war2tools")):
        shutil.copy(os.path.join(realdata, "war2tools", name), os.path.join(folder, "tools", name))
    with open(os.path.join(maps, names[0]), "rb") as whole, open(os.path.join(folder, "tools", "cut.PUD"), "wb") as cut:
        cut.write(whole.read(3000))
    os.mkdir(os.path.join(folder, os.path.dirname(ARCHIVE)))
    with zipfile.ZipFile(os.path.join(folder, ARCHIVE), "w", compression=zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(zipfile.ZipInfo("campaign/"), "")  # the folder's own entry
        for member in ARCHIVE_MAPS:
            archive.write(os.path.join(maps, os.path.basename(member)), member)
        archive.writestr("readme.txt", "Three maps for a rainy afternoon.\n")
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--info", required=True)
    parser.add_argument("--realdata", required=True)
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "openbox", "wmctrl", "dbus-daemon"):
        if not shutil.which(tool):
            if os.environ.get("TARVIK_REQUIRE_TOOLS") == "1":
                print(f"FAILED: {tool} is not installed, and scripts/setup.sh installs it")
                return 1
            print(f"SKIPPED: {tool} is not installed")
            return SKIP
    if not os.path.isdir(os.path.join(options.realdata, "wargus")):
        print("SKIPPED: no real maps")
        return SKIP
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "tools")
    if not os.path.exists(os.path.join(tools, "ui_probe.py")):
        print("SKIPPED: ../shared/tools/ui_probe.py is absent")
        return SKIP
    sys.path.insert(0, tools)
    import ui_probe

    with tempfile.TemporaryDirectory(prefix="tarvik-collection-") as work:
        folder = os.path.join(work, "maps")
        os.mkdir(folder)
        names = make_folder(folder, options.realdata)
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_CONFIG_HOME=os.path.join(work, "config"))
        title = f"Collection – {folder}"
        with ui_probe.session([os.path.abspath(options.program), "--collection", folder], cwd=work, env=env,
                              title=title) as probe:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=probe.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                return drive(probe, title, folder, options.info, options.realdata, names)
            finally:
                manager.terminate()
                manager.wait(timeout=5)


def drive(probe, title, folder, info, realdata, names):
    probe.wait_for_window(title)
    expected = command_line_rows(info, folder)
    total = len(expected)
    if not wait_for("every row", lambda: count_text(probe, title) == f"{total} of {total} maps"):
        print(f"the count says {count_text(probe, title)!r}, tarvik-info finds {total} files")
        return 1
    shown = window_rows(probe, title)
    if sorted(shown) != sorted(expected):
        print(f"rows differ: window {sorted(shown)}, tarvik-info {sorted(expected)}")
        return 1
    for path, (verdict, description) in expected.items():
        cell, text, _ = shown[path]
        if not cell.startswith(VERDICTS[verdict]) or text != description:
            print(f"{path}: window says {cell!r} / {text!r}, tarvik-info {verdict} / {description!r}")
            return 1
    members = sorted(p for p in expected if MEMBER_SEPARATOR in p)
    wanted = sorted(ARCHIVE + MEMBER_SEPARATOR + m for m in ARCHIVE_MAPS)
    if members != wanted:
        print(f"the members of {ARCHIVE}: tarvik-info lists {members}, the zip holds {wanted}")
        return 1
    print(f"the same {total} rows as tarvik-info --json -r, {len(members)} of them inside {ARCHIVE}")

    word = "tournament"
    matching = [p for p, (_, d) in expected.items() if word in shown_name(p).lower() or word in d.lower()]
    probe.key("ctrl+f", title=title)
    probe.type_text("TOURNAMENT", title=title)
    if not wait_for("the filtered count", lambda: count_text(probe, title) == f"{len(matching)} of {total} maps"):
        print(f"typed {word!r}: the count says {count_text(probe, title)!r}, expected {len(matching)} of {total}")
        return 1
    print(f"typed a filter: {len(matching)} of {total} maps")

    if not compare_top_rows(probe, title, folder, info):
        return 1

    rows = window_rows(probe, title)
    chosen = sorted(rows)[-1]
    name_cell = rows[chosen][2]
    probe.click(title, name_cell["x"] + 10, name_cell["y"] + 5)
    time.sleep(0.3)
    probe.key("Return", title=title)
    probe.wait_for_window(BROWSER)
    time.sleep(0.8)
    selected = [o["name"] for o in probe.dump(BROWSER)["objects"] if o["role"] == "list item" and o["selected"]]
    # The folder list has its own selected row, the folder; the file list has the file.
    if os.path.basename(chosen) not in selected or len(selected) != 2:
        print(f"Enter on {chosen}: the browser shows {selected}")
        return 1
    print(f"Enter opened the browser on {chosen}")

    added = "tournament added.pud"
    shutil.copy(os.path.join(realdata, "wargus", names[1]), os.path.join(folder, added))
    if not wait_for("the added file", lambda: count_text(probe, title) == f"{len(matching) + 1} of {total + 1} maps"):
        print(f"after adding {added}: the count says {count_text(probe, title)!r}")
        return 1
    if added not in window_rows(probe, title):
        print(f"{added} is counted but not shown")
        return 1
    print("the window followed a file added on disk")
    return compare_member(probe, title, folder, info, total + 1)


def compare_member(probe, title, folder, info, total):
    """Filters to a map of the zip and its plain copy, compares the two rows (Ctrl+D): the
    window reads the member out of the zip and finds the same bytes."""
    member = ARCHIVE + MEMBER_SEPARATOR + ARCHIVE_MAPS[0]
    plain = os.path.basename(ARCHIVE_MAPS[0])
    word = os.path.splitext(plain)[0].split(")")[-1]
    probe.key("ctrl+f", title=title)
    probe.key("ctrl+a", title=title)
    probe.type_text(word, title=title)
    if not wait_for("the two rows of the member", lambda: count_text(probe, title) == f"2 of {total} maps"):
        print(f"typed {word!r}: the count says {count_text(probe, title)!r}, expected 2 of {total}")
        return 1
    compared = compare_top_rows(probe, title, folder, info, report=False)
    if not compared:
        return 1
    first, second, sameness = compared
    if sorted((first, second)) != sorted((member, plain)) or sameness != "The same bytes.":
        print(f"compared {first} and {second}: {sameness!r}, expected {member} and {plain} to hold the same bytes")
        return 1
    print(f"compared the member {member} with its plain copy {plain} (Ctrl+D on both rows) as tarvik-info "
          f"--compare does: {sameness}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
