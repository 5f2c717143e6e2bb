#!/usr/bin/env python3
"""Smoke test of the real tarvik on a virtual display, X11 or Wayland.

X11: starts Xvfb with the openbox window manager and tarvik in the folder of real maps,
chooses the first map with the Down key, takes a screenshot and checks that the minimap
frame shows that map: the picture on screen must equal the expected combined picture pixel
for pixel (not the blue placeholder). Then it opens the file manager on that map (Del) and
sends the browser the window manager's close request: tarvik must stay up with the file
manager shown; the file manager's own close box then gives the browser back, whose close
request ends tarvik.

Wayland: starts Weston's headless compositor (no DISPLAY at all, so tarvik must come up
as a native Wayland client by itself), starts tarvik on the first map, and finds that
map's expected picture, pixel for pixel, in the compositor's screenshot.

Exits 77 (skipped) when the real maps are missing, when a tool is missing (a failure under
TARVIK_REQUIRE_TOOLS=1, as scripts/test.sh runs it: scripts/setup.sh installs them all), or
with the compositor's own message when it cannot run on this machine.
"""

import argparse
import glob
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


def missing(what):
    """Something that scripts/setup.sh installs is missing: a skip, unless the test command
    asks for all of it (scripts/test.sh sets TARVIK_REQUIRE_TOOLS=1), where it fails."""
    if os.environ.get("TARVIK_REQUIRE_TOOLS") == "1":
        print(f"FAILED: {what} is not installed, and scripts/setup.sh installs it")
        sys.exit(1)
    skip(f"{what} is not installed")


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
    # The browser takes the focus back once it has let the file manager go; a close request
    # that comes before that, on a loaded machine, still meets the file manager.
    if not wait_until(lambda: run(["xdotool", "getactivewindow"], env).stdout.strip() == window):
        print("the browser did not become the active window again after the file manager closed")
        return False
    # The window manager may hand the focus over before tarvik has taken the browser back
    # from the file manager; a close request in between is refused as the one above was, so
    # a person, and this check, asks again.
    for _ in range(10):
        run(["wmctrl", "-c", "User Files Browser"], env)
        try:
            app.wait(timeout=1)
            break
        except subprocess.TimeoutExpired:
            continue
    else:
        print("the browser's close request did not end tarvik once the file manager was closed")
        return False
    print("close request with the file manager up: refused; afterwards: tarvik ended")
    return True


def rgb_pixels(png):
    """The picture as rows of (r, g, b)."""
    width, rows = raw_rgb(png)
    return [[tuple(row[x * 3:x * 3 + 3]) for x in range(width)] for row in rows]


def minimap_on_screen(shot):
    rows = rgb_pixels(shot)
    return [row[MINIMAP_LEFT:MINIMAP_LEFT + MINIMAP_SIZE]
            for row in rows[MINIMAP_TOP:MINIMAP_TOP + MINIMAP_SIZE]]


def raw_rgb(png):
    """The picture's width and its rows of RGB bytes, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True,
                          timeout=20).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, timeout=20).stdout
    return width, [raw[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def find_picture(shot, picture):
    """Where `picture` appears pixel for pixel inside `shot`, as (x, y); None if nowhere."""
    _, rows = raw_rgb(shot)
    _, wanted = raw_rgb(picture)
    for y in range(len(rows) - len(wanted) + 1):
        start = rows[y].find(wanted[0])
        while start >= 0:
            if start % 3 == 0 and all(rows[y + i][start:start + len(line)] == line
                                      for i, line in enumerate(wanted)):
                return start // 3, y
            start = rows[y].find(wanted[0], start + 1)
    return None


def stop(process):
    if process and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def report_errors(app):
    if app is not None and app.stderr:
        errors = app.stderr.read().decode(errors="replace").strip()
        if errors:
            print("tarvik said:", errors)


def start_weston(runtime, log):
    """Weston headless with the pixman renderer (the default draws nothing) and the
    screenshot protocol; returns the server and its socket name, or skips with its words."""
    socket = "tarvik-smoke"
    server = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", f"--socket={socket}",
         "--width=1024", "--height=768", "--no-config", "--idle-time=0"],
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime), stdout=log, stderr=subprocess.STDOUT)
    deadline = time.time() + 10
    while not os.path.exists(os.path.join(runtime, socket)) and time.time() < deadline:
        if server.poll() is not None:
            log.flush()
            with open(log.name, errors="replace") as said:
                skip("weston cannot run here: " + said.read().strip()[-500:])
        time.sleep(0.1)
    if not os.path.exists(os.path.join(runtime, socket)):
        stop(server)
        skip("weston did not open its socket in 10 seconds")
    return server, socket


def run_on_wayland(options, maps, first, expected, scratch):
    for tool in ("weston", "weston-screenshooter"):
        if not shutil.which(tool):
            missing(tool)
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    log = open(os.path.join(scratch, "weston.log"), "wb")
    server, socket = start_weston(runtime, log)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
    env.update({"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": runtime})
    app = None
    try:
        app = subprocess.Popen([options.program, os.path.join(maps, first)], cwd=maps, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        shots = os.path.join(scratch, "shots")
        os.mkdir(shots)
        found = None
        deadline = time.time() + 20
        while found is None and time.time() < deadline and app.poll() is None:
            time.sleep(0.5)
            for old in glob.glob(os.path.join(shots, "*.png")):
                os.remove(old)
            run(["weston-screenshooter"], env, cwd=shots)
            taken = glob.glob(os.path.join(shots, "*.png"))
            if taken:
                shutil.copyfile(taken[0], options.out)
                found = find_picture(options.out, expected)
        if app.poll() is not None:
            print(f"tarvik ended with status {app.returncode} under Wayland")
            return 1
        print(f"map {first}: expected picture {'found at %d,%d' % found if found else 'not found'} "
              f"in the compositor's screenshot {options.out}")
        return 0 if found else 1
    finally:
        stop(app)
        stop(server)
        report_errors(app)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--realdata", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--display", choices=("x11", "wayland"), default="x11")
    options = parser.parse_args()
    options.program, options.realdata = os.path.abspath(options.program), os.path.abspath(options.realdata)

    for tool in ("import", "convert", "identify"):
        if not shutil.which(tool):
            missing(tool)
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
        if options.display == "wayland":
            return run_on_wayland(options, maps, first, expected, scratch)
        for tool in ("Xvfb", "xdotool", "openbox", "wmctrl"):
            if not shutil.which(tool):
                missing(tool)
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
                on_screen = minimap_on_screen(options.out)
                if on_screen[5][5] != placeholder_blue and on_screen[5][5] != (0, 128, 0):
                    break

            wanted = rgb_pixels(expected)
            differing = sum(1 for y in range(MINIMAP_SIZE) for x in range(MINIMAP_SIZE)
                            if on_screen[y][x] != wanted[y][x])
            blue = sum(1 for row in on_screen for pixel in row if pixel == placeholder_blue)
            print(f"map {first}: {differing} of {MINIMAP_SIZE * MINIMAP_SIZE} pixels differ from the "
                  f"expected picture, {blue} placeholder-blue pixels; screenshot {options.out}")
            if differing != 0:
                return 1
            return 0 if close_request_keeps_the_browser(app, window, env) else 1
        finally:
            stop(app)
            stop(manager)
            stop(server)
            report_errors(app)


if __name__ == "__main__":
    sys.exit(main())
