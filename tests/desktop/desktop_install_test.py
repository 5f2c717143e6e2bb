#!/usr/bin/python3
"""Installs Tarvik into a temporary prefix and checks it as a desktop sees it: every
installed file, the desktop entry, the manual pages, the icons, the file types that
shared-mime-info gives real maps, savegames and SPSS files, the application registered
for our types (with the window program), and the thumbnailer run through its entry's
Exec line.

Usage: desktop_install_test.py BUILD_DIR SOURCE_DIR MAKE_TEST_MAPS REALDATA WINDOW_PROGRAM ICONS
(the last two 1 or 0: whether the build has the window program and the icons)
"""
import configparser
import filecmp
import os
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import desktop_testing as dt

checks = dt.Checks()
check = checks.check


def check_files(prefix, source, window_program, icons):
    expected = dt.expected_files(window_program, icons)
    found = dt.installed_files(prefix)
    check(found == expected, f"installed files differ: extra {sorted(set(found) - set(expected))}, "
                             f"missing {sorted(set(expected) - set(found))}")
    for program in ("tarvik-info", "tarvik-thumbnailer"):
        path = os.path.join(prefix, "bin", program)
        check(os.access(path, os.X_OK), f"{program} is executable")
        check(subprocess.run([path, "--help"], capture_output=True).returncode == 0, f"{program} --help")
    copies = [("share/mime/packages/tarvik-mime.xml", "data/tarvik-mime.xml"),
              ("share/thumbnailers/tarvik.thumbnailer", "data/tarvik.thumbnailer"),
              ("share/bash-completion/completions/tarvik-info", "data/bash-completion/tarvik-info"),
              ("share/doc/tarvik/README.md", "README.md"), ("share/doc/tarvik/LICENSE", "LICENSE"),
              ("share/doc/tarvik/copyright", "cmake/debian/copyright")]
    if window_program:
        copies.append(("share/applications/tarvik.desktop", "data/tarvik.desktop"))
    for installed, original in copies:
        check(filecmp.cmp(os.path.join(prefix, installed), os.path.join(source, original), shallow=False),
              f"{installed} is {original}")


def check_desktop_entry(prefix, source, window_program):
    path = os.path.join(prefix, "share/applications/tarvik.desktop")
    if not window_program:
        print("the build has no window program and installs no desktop entry; checking the source's")
        path = os.path.join(source, "data/tarvik.desktop")
    validation = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    check(validation.returncode == 0 and validation.stdout + validation.stderr == "",
          f"desktop-file-validate: {validation.stdout}{validation.stderr}")
    entry = read_entry(path, "Desktop Entry")
    check(entry["Exec"] == "tarvik %f", "Exec hands the window program one file")
    check(set(filter(None, entry["MimeType"].split(";"))) == {dt.PUD_TYPE, dt.SAV_TYPE}, "MimeType")
    check(entry["Icon"] == "tarvik", "Icon")


def read_entry(path, group):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser[group]


def check_manual_pages(prefix, window_program):
    for page in ["tarvik-info", "tarvik-thumbnailer"] + (["tarvik"] if window_program else []):
        path = os.path.join(prefix, f"share/man/man1/{page}.1.gz")
        shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", path], capture_output=True,
                               text=True, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(shown.returncode == 0 and shown.stderr == "", f"man {page}: {shown.stderr}")
        check(shown.stdout.startswith(page.upper()) and "\nNAME\n" in shown.stdout, f"man {page} has a NAME")


def check_icons(prefix, icons):
    if not icons:
        print("the build has no icons (data/icons/tarvik.svg or rsvg-convert missing)")
        return
    for size in dt.ICON_SIZES:
        path = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/tarvik.png")
        check(dt.png_size(path) == (size, size), f"icon {size}x{size} is a PNG of that size")
    svg = ElementTree.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/tarvik.svg"))
    check(svg.getroot().tag.endswith("svg"), "scalable icon is SVG")


def check_types(prefix, maps, realdata, environment, scratch, window_program):
    dt.build_type_databases(prefix, environment)
    cases = [
        (os.path.join(maps, "lake.pud"), dt.PUD_TYPE),
        (os.path.join(maps, "cut-short.pud"), dt.PUD_TYPE),  # damaged, still a scenario by name and tag
        (dt.copy_as(os.path.join(maps, "lake.pud"), scratch, "lake.map"), dt.PUD_TYPE),  # tag alone
        (os.path.join(maps, "winter.sav"), dt.SAV_TYPE),
        (os.path.join(maps, "deeper/Nested.Sav"), dt.SAV_TYPE),
        (dt.copy_as(os.path.join(maps, "winter.sav"), scratch, "winter"), dt.SAV_TYPE),  # tag alone
        (os.path.join(maps, "spss.sav"), dt.SPSS_TYPE),  # SPSS stays SPSS
    ]
    if realdata:
        cases += [(os.path.join(realdata, "wargus", name), dt.PUD_TYPE)
                  for name in ("(4)smile.pud", "(4)criss_cross.pud", "(2)two-continents.pud")]
        cases.append((dt.copy_as(os.path.join(realdata, "war2tools/cibola.pud"), scratch, "cibola"), dt.PUD_TYPE))
    for path, expected in cases:
        found = dt.content_type(path, environment)
        check(found == expected, f"{path}: {found}, expected {expected}")
    if not window_program:
        return
    for mime_type in (dt.PUD_TYPE, dt.SAV_TYPE):
        listed = subprocess.run(["gio", "mime", mime_type], env=environment, capture_output=True, text=True)
        check("tarvik.desktop" in listed.stdout, f"tarvik.desktop opens {mime_type}: {listed.stdout}")


def check_thumbnailer_entry(prefix, maps, scratch, environment):
    entry = read_entry(os.path.join(prefix, "share/thumbnailers/tarvik.thumbnailer"), "Thumbnailer Entry")
    check(set(filter(None, entry["MimeType"].split(";"))) == {dt.PUD_TYPE, dt.SAV_TYPE}, "thumbnailer MimeType")
    exec_line = shlex.split(entry["Exec"])
    check("%i" in exec_line or "%u" in exec_line, "a sandboxed client needs %i or %u")
    for name, thumbnail_expected in (("lake.pud", True), ("winter.sav", True), ("cut-short.pud", False),
                                     ("notes.pud", False), ("spss.sav", False)):
        output = os.path.join(scratch, name + ".png")
        substitutions = {"%s": "256", "%i": os.path.join(maps, name), "%o": output,
                         "%u": "file://" + os.path.join(maps, name)}
        command = [substitutions.get(word, word) for word in exec_line]
        status = subprocess.run(command, env=environment).returncode
        if thumbnail_expected:
            check(status == 0 and dt.png_size(output) == (256, 256), f"thumbnail of {name}")
        else:
            check(status != 0 and not os.path.exists(output), f"no thumbnail of {name}")


def main():
    build, source, make_test_maps, realdata, window_program, icons = sys.argv[1:7]
    window_program, icons = window_program == "1", icons == "1"
    if not os.path.isdir(os.path.join(realdata, "wargus")):
        print("the real maps are absent; checking the built samples only")
        realdata = ""
    with dt.temporary_folder("tarvik-desktop-") as work:
        prefix = os.path.join(work, "prefix")
        scratch = os.path.join(work, "scratch")
        os.makedirs(scratch)
        dt.install(build, prefix)
        maps = dt.make_maps(make_test_maps, work)
        environment = dt.desktop_environment(prefix, os.path.join(work, "home"))
        check_files(prefix, source, window_program, icons)
        check_desktop_entry(prefix, source, window_program)
        check_manual_pages(prefix, window_program)
        check_icons(prefix, icons)
        check_types(prefix, maps, realdata, environment, scratch, window_program)
        check_thumbnailer_entry(prefix, maps, scratch, environment)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
