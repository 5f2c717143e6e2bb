#!/usr/bin/env python3
"""An outside check of the browser's coherence, on a real X display with openbox.

Starts tarvik on a private Xvfb display (through ../shared/tools/ui_probe.py, which reads the
window as a screen reader does) in a folder of real maps, a damaged copy, a foreign file and a
file the filter hides, under the openbox window manager. It drives the window with the mouse
and the keyboard through the cases that once broke it and a few more, and after every step
compares each text the window exposes with its own reading of the files (tarvik-info
--trace): the chosen row, the edit, the name label, the four panels and the enabled buttons
must all belong to one file, or to none. Close requests go through the window manager.

    /usr/bin/python3 tests/ui/browser/coherence_check.py --program build/src/app/tarvik \\
        --info build/src/cli/tarvik-info --realdata ../shared/realdata

Exits 0 when the window stayed coherent, 1 when it did not, 77 when the real maps or the
probe are missing, or a tool (a failure, exit 1, under TARVIK_REQUIRE_TOOLS=1, as
scripts/test.sh runs it: scripts/setup.sh installs every tool).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "User Files Browser"
FILE_MANAGER = "Tarvik File Manager"
ROW_HEIGHT, LIST_LEFT, LIST_TOP = 16, 158, 5
# The panels by their place in the window: a foreign file's panels all say " ---".
PANELS = {"description": (158, 241), "era": (304, 179), "dimensions": (304, 210), "status": (5, 271)}


def missing(what):
    """Something that scripts/setup.sh installs is missing: a skip, unless the test command
    asks for all of it (scripts/test.sh sets TARVIK_REQUIRE_TOOLS=1), where it fails."""
    if os.environ.get("TARVIK_REQUIRE_TOOLS") == "1":
        print(f"FAILED: {what} is not installed, and scripts/setup.sh installs it")
        return 1
    print(f"SKIPPED: {what} is not installed")
    return SKIP


def own_reading(info, path):
    """The panel texts and the verdict, as the command line reads the file."""
    reading = {}
    for line in subprocess.run([info, "--trace", "--", path], capture_output=True, text=True,
                               errors="replace").stdout.splitlines():
        fields = line.split("\t")
        if fields[0] in ("description", "dimensions", "era"):
            reading[fields[0]] = fields[1]
        elif fields[0] == "verdict":
            reading["verdict"], reading["status"] = fields[1], fields[2]
    return reading


def shown(probe):
    """What the browser window exposes, by the roles and captions of its controls."""
    objects = probe.dump(TITLE)["objects"]
    state = {"rows": [], "chosen": None}
    for o in objects:
        name = o["name"] or ""
        if o["role"] == "list item" and o["x"] >= LIST_LEFT - 5 and o["x"] < 300 and o["y"] < 210:
            state["rows"].append(name)
            if o["selected"]:
                state["chosen"] = name
        elif o["role"] == "push button" and name in ("Open", "More Info"):
            state[name] = o["enabled"]
        elif o["role"] == "text" and o["y"] > 230 and o["x"] < 20:
            state["edit"] = o["text"]
        elif name.startswith("File Name"):
            state["label"] = name
        else:
            for panel, (left, top) in PANELS.items():
                if abs(o["x"] - left) <= 3 and abs(o["y"] - top) <= 3 and o["role"] != "list item":
                    state[panel] = name
    return state


def incoherence(state, folder, info):
    """The first thing the window shows that belongs to no file or to another one."""
    chosen = state["chosen"]
    if chosen is None:
        if state.get("Open") or state.get("More Info"):
            return "Open or More Info enabled with no file chosen"
        if state.get("label", "").strip() != "File Name :":
            return f"name label {state.get('label')!r} with no file chosen"
        if not state.get("status", "").startswith(" Status : Please choose"):
            return f"status {state.get('status')!r} with no file chosen"
        return None
    if state.get("edit") != chosen:
        return f"the edit names {state.get('edit')!r}, the list {chosen!r}"
    if chosen not in state.get("label", "") and "..." not in state.get("label", ""):
        return f"the name label {state.get('label')!r} does not name {chosen!r}"
    reading = own_reading(info, os.path.join(folder, chosen))
    for panel in ("description", "era", "dimensions", "status"):
        if state.get(panel) != reading.get(panel):
            return f"{panel} shows {state.get(panel)!r}, {chosen} reads {reading.get(panel)!r}"
    valid = reading.get("verdict", "").startswith("Valid")
    if state.get("Open") != valid or state.get("More Info") != valid:
        return f"Open/More Info enabled {state.get('Open')}/{state.get('More Info')} for {chosen} ({reading.get('verdict')})"
    return None


def row_point(index):
    return LIST_LEFT + 40, LIST_TOP + 2 + index * ROW_HEIGHT + ROW_HEIGHT // 2


def make_folder(folder, realdata):
    maps = os.path.join(realdata, "wargus")
    names = sorted(n for n in os.listdir(maps) if n.lower().endswith(".pud"))[:3]
    for name in names:
        shutil.copy(os.path.join(maps, name), os.path.join(folder, name))
    with open(os.path.join(maps, names[0]), "rb") as whole, open(os.path.join(folder, "damaged.pud"), "wb") as cut:
        cut.write(whole.read(3000))
    with open(os.path.join(folder, "foreign.pud"), "w") as foreign:
        foreign.write("a letter, not a map\n")
    with open(os.path.join(folder, "notes.txt"), "w") as notes:
        notes.write("notes\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--info", required=True)
    parser.add_argument("--realdata", required=True)
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "openbox", "wmctrl", "dbus-daemon"):
        if not shutil.which(tool):
            return missing(tool)
    if not os.path.isdir(os.path.join(options.realdata, "wargus")):
        print("SKIPPED: no real maps")
        return SKIP
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "shared", "tools")
    if not os.path.exists(os.path.join(tools, "ui_probe.py")):
        print("SKIPPED: ../shared/tools/ui_probe.py is absent")
        return SKIP
    sys.path.insert(0, tools)
    import ui_probe

    with tempfile.TemporaryDirectory(prefix="tarvik-coherence-") as folder:
        make_folder(folder, options.realdata)
        with ui_probe.session([os.path.abspath(options.program)], cwd=folder, title=TITLE) as probe:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=probe.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                return drive(probe, folder, options.info)
            finally:
                manager.terminate()
                manager.wait(timeout=5)


def drive(probe, folder, info):
    deadline = time.time() + 10
    while subprocess.run(["wmctrl", "-m"], env=probe.env, capture_output=True).returncode != 0:
        if time.time() > deadline:
            print("openbox did not start")
            return 1
        time.sleep(0.1)
    probe.wait_for_window(TITLE)
    time.sleep(0.5)
    rows = shown(probe)["rows"]
    below = (LIST_LEFT + 40, LIST_TOP + 2 + (len(rows) + 2) * ROW_HEIGHT)

    def wm_close(title):
        subprocess.run(["wmctrl", "-c", title], env=probe.env, capture_output=True)
        time.sleep(0.8)

    def secondary_up():
        return any(FILE_MANAGER in (w["name"] or "") or (w["name"] or "").startswith("Tarvik ") and TITLE not in (w["name"] or "")
                   for w in probe.windows())

    steps = [
        ("click the first file", lambda: probe.click(TITLE, *row_point(0))),
        ("Ctrl+click the chosen file", lambda: (probe._x("keydown", "ctrl"), probe.click(TITLE, *row_point(0)), probe._x("keyup", "ctrl"))),
        ("middle click another file", lambda: probe.click(TITLE, *row_point(2), button=2)),
        ("click below the last row", lambda: probe.click(TITLE, *below)),
        ("Down", lambda: probe.key("Down")),
        ("Ctrl+Space", lambda: probe.key("ctrl+space")),
        ("End", lambda: probe.key("End")),
        ("click each file in turn", lambda: [probe.click(TITLE, *row_point(i)) for i in range(len(rows))]),
        ("type a name the filter hides", lambda: (probe.click(TITLE, 70, 251), probe.key("ctrl+a"), probe.type_text("notes.txt"), probe.key("Return"))),
        ("back to the list", lambda: probe.click(TITLE, *row_point(1))),
        ("Del, then the browser's close request", lambda: (probe.key("Delete"), time.sleep(0.8), wm_close(TITLE))),
        ("the file manager's close box", lambda: wm_close(FILE_MANAGER)),
        ("More Info, then the browser's close request", lambda: (probe.click(TITLE, 421, 281), time.sleep(0.8), wm_close(TITLE))),
        ("the information window's close box", lambda: wm_close("Tarvik Additional Information")),
    ]
    for name, act in steps:
        act()
        time.sleep(0.6)
        if probe.app.poll() is not None:
            print(f"after '{name}': tarvik ended (exit {probe.app.returncode})")
            return 1
        if secondary_up():
            print(f"after '{name}': a secondary window is up, the browser is still there")
            continue
        state = shown(probe)
        wrong = incoherence(state, folder, info)
        if wrong:
            print(f"after '{name}': {wrong}")
            return 1
        print(f"after '{name}': coherent ({state['chosen'] or 'no file'})")
    wm_close(TITLE)
    if probe.app.poll() is None:
        print("the browser's close request did not end tarvik")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
