#!/usr/bin/env python3
"""Smoke test of the real tarvik on a virtual X display.

Starts Xvfb with the openbox window manager and tarvik in the folder of real maps, chooses
the first map with the Down key, takes a screenshot and checks that the minimap frame shows
that map: the picture on screen must equal the expected combined picture pixel for pixel
(not the blue placeholder). Then it opens the file manager on that map (Del) and sends the
browser the window manager's close request: tarvik must stay up with the file manager
shown; the file manager's own close box then gives the browser back, whose close request
ends tarvik. Exits 77 (skipped) when Xvfb, xdotool, ImageMagick, openbox, wmctrl or the
real maps are missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "Tarvik - Warcraft ][  User Files Browser"
FILE_MANAGER_TITLE = "Tarvik File Manager"
# Where the combined minimap lies in the window: the frame at (303, 5), the image at
# (10, 10) inside it, 128 x 128.
MINIMAP_LEFT, MINIMAP_TOP, MINIMAP_SIZE = 313, 15, 128


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def start_xvfb(log):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT)
    os.close(write_end)
    number = b""
    deadline = time.time() + 10
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def run(args, env, **kw):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=20, **kw)


def window_id(env):
    found = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", r"Tarvik - Warcraft \]\[  User"], env)
    ids = found.stdout.split()
    if not ids:
        raise RuntimeError("the browser window did not appear: " + found.stderr)
    return ids[0]


def start_window_manager(env, log):
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log, stderr=subprocess.STDOUT)
    deadline = time.time() + 10
    while time.time() < deadline:
        if run(["wmctrl", "-m"], env).returncode == 0:
            return manager
        time.sleep(0.1)
    manager.kill()
    raise RuntimeError("openbox did not start")


def window_titles(env):
    listed = run(["wmctrl", "-l"], env).stdout.splitlines()
    return [line.split(None, 3)[3] if len(line.split(None, 3)) == 4 else "" for line in listed]


def wait_until(condition, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return False


def close_request_keeps_the_browser(app, window, env):
    """Del opens the file manager; the browser's close request must leave tarvik up with the
    file manager shown. The file manager's close box gives the browser back; the browser's
    close request then ends tarvik."""
    run(["xdotool", "key", "--window", window, "Delete"], env)
    if not wait_until(lambda: FILE_MANAGER_TITLE in window_titles(env)):
        print("the file manager did not come up")
        return False
    run(["wmctrl", "-c", "User Files Browser"], env)
    time.sleep(1.0)
    if app.poll() is not None:
        print(f"the browser's close request ended tarvik (exit {app.returncode}) with the file manager up")
        return False
    if FILE_MANAGER_TITLE not in window_titles(env):
        print("the file manager went away on the browser's close request")
        return False
    run(["wmctrl", "-c", FILE_MANAGER_TITLE], env)
    if not wait_until(lambda: FILE_MANAGER_TITLE not in window_titles(env)):
        print("the file manager's close box did not close it")
        return False
    time.sleep(0.5)
    run(["wmctrl", "-c", "User Files Browser"], env)
    try:
        app.wait(timeout=10)
    except subprocess.TimeoutExpired:
        print("the browser's close request did not end tarvik once the file manager was closed")
        return False
    print("close request with the file manager up: refused; afterwards: tarvik ended")
    return True


def rgb_pixels(png, env):
    """The picture as rows of (r, g, b), through ImageMagick."""
    size = run(["identify", "-format", "%w %h", png], env).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], env=env, capture_output=True,
                         timeout=20).stdout
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def minimap_on_screen(shot, env):
    rows = rgb_pixels(shot, env)
    return [row[MINIMAP_LEFT:MINIMAP_LEFT + MINIMAP_SIZE]
            for row in rows[MINIMAP_TOP:MINIMAP_TOP + MINIMAP_SIZE]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--realdata", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()

    for tool in ("Xvfb", "xdotool", "import", "convert", "identify", "openbox", "wmctrl"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    maps = os.path.join(options.realdata, "wargus")
    names = sorted((n for n in os.listdir(maps) if n.lower().endswith((".pud", ".sav"))),
                   key=str.lower) if os.path.isdir(maps) else []
    if not names:
        skip(f"no real maps in {maps}")
    first = names[0]
    expected = os.path.join(options.realdata, "expected", "pictures", first + ".combined.png")
    if not os.path.exists(expected):
        skip(f"no expected picture {expected}")

    with tempfile.TemporaryDirectory(prefix="tarvik-smoke-") as scratch:
        log = open(os.path.join(scratch, "xvfb.log"), "wb")
        server, display = start_xvfb(log)
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
        app = manager = None
        try:
            manager = start_window_manager(env, log)
            app = subprocess.Popen([options.program], cwd=maps, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            window = window_id(env)
            run(["xdotool", "windowfocus", "--sync", window], env)
            time.sleep(0.3)
            run(["xdotool", "key", "--window", window, "Down"], env)

            # The reading runs in the key's handler; wait until the picture has changed.
            placeholder_blue = (0, 0, 255)
            on_screen = None
            deadline = time.time() + 15
            while time.time() < deadline:
                time.sleep(0.3)
                run(["import", "-window", window, options.out], env)
                on_screen = minimap_on_screen(options.out, env)
                if on_screen[5][5] != placeholder_blue and on_screen[5][5] != (0, 128, 0):
                    break

            wanted = rgb_pixels(expected, env)
            differing = sum(1 for y in range(MINIMAP_SIZE) for x in range(MINIMAP_SIZE)
                            if on_screen[y][x] != wanted[y][x])
            blue = sum(1 for row in on_screen for pixel in row if pixel == placeholder_blue)
            print(f"map {first}: {differing} of {MINIMAP_SIZE * MINIMAP_SIZE} pixels differ from the "
                  f"expected picture, {blue} placeholder-blue pixels; screenshot {options.out}")
            if differing != 0:
                return 1
            return 0 if close_request_keeps_the_browser(app, window, env) else 1
        finally:
            for process in (app, manager, server):
                if process and process.poll() is None:
                    process.send_signal(signal.SIGTERM)
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
            if app is not None and app.stderr:
                errors = app.stderr.read().decode(errors="replace").strip()
                if errors:
                    print("tarvik said:", errors)


if __name__ == "__main__":
    sys.exit(main())
