#!/usr/bin/python3
"""GNOME's thumbnail factory, a real thumbnailing client, makes thumbnails of our maps
through the installed tarvik.thumbnailer entry: the same pictures that
tarvik-thumbnailer writes for valid files, none for damaged or foreign ones.

GNOME runs thumbnailers in a bubblewrap sandbox that shows only /usr, so Tarvik is
installed into a temporary prefix under /usr/local/lib for the test and removed again.
The thumbnails are kept in OUTPUT_DIR for people to look at.

Usage: gnome_thumbnail_test.py BUILD_DIR MAKE_TEST_MAPS REALDATA OUTPUT_DIR
"""
import json
import os
import shutil
import subprocess
import sys

import desktop_testing as dt

SANDBOX_PARENT = "/usr/local/lib"
VALID = ["maps/lake.pud", "maps/winter.sav", "maps/deeper/Nested.Sav", "maps/caf\udce9.pud",
         "realdata/wargus/(4)smile.pud", "realdata/wargus/(8)oil-is-the-key.pud",
         "realdata/wargus/(4)criss_cross.pud"]
NO_THUMBNAIL = ["maps/cut-short.pud", "maps/wrong-version.pud", "maps/notes.pud",
                "realdata/war2tools/garbage.pud", "realdata/wargus/(2)two-continents.pud",
                "realdata/wargus/(8)diablomaze.pud"]
NOT_OURS = ["maps/spss.sav"]


def skip(reason):
    print("SKIPPED:", reason)
    sys.exit(dt.SKIPPED)


def missing(what):
    """Something that scripts/setup.sh installs is missing: a skip, unless the test command
    asks for all of it (scripts/test.sh sets TARVIK_REQUIRE_TOOLS=1), where it fails."""
    if os.environ.get("TARVIK_REQUIRE_TOOLS") == "1":
        print(f"FAILED: {what} is not installed, and scripts/setup.sh installs it")
        sys.exit(1)
    skip(f"{what} is not installed")


def factory_can_run():
    try:
        import gi
        gi.require_version("GnomeDesktop", "4.0")
        from gi.repository import GnomeDesktop  # noqa: F401
    except (ImportError, ValueError) as error:
        missing(f"GNOME's thumbnail factory (gir1.2-gnomedesktop-4.0: {error})")
    if not os.access(SANDBOX_PARENT, os.W_OK):
        skip(f"the thumbnailer must be installed under /usr, and {SANDBOX_PARENT} is not writable")
    bwrap = shutil.which("bwrap")
    if bwrap:
        # The namespaces and mounts the factory's sandbox asks for; containers often refuse some.
        probe = subprocess.run([bwrap, "--ro-bind", "/", "/", "--proc", "/proc", "--dev", "/dev",
                                "--unshare-all", "--die-with-parent", "true"], capture_output=True, text=True)
        if probe.returncode != 0:
            skip(f"bubblewrap cannot make GNOME's sandbox here: {probe.stderr.strip()}")


def thumbnail_inside(output_dir, paths):
    """Runs in a child whose environment shows the prefix to GIO and the factory."""
    import gi
    gi.require_version("GnomeDesktop", "4.0")
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, Gio, GLib, GnomeDesktop

    factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.LARGE)
    for path in paths:
        file = Gio.File.new_for_path(path)
        info = file.query_info("standard::content-type,time::modified", Gio.FileQueryInfoFlags.NONE, None)
        mime = info.get_content_type()
        result = {"path": path, "mime": mime,
                  "can": factory.can_thumbnail(file.get_uri(), mime, info.get_attribute_uint64("time::modified"))}
        if result["can"]:
            try:
                pixbuf = factory.generate_thumbnail(file.get_uri(), mime, None)
                saved = os.path.join(output_dir, os.path.basename(path).encode("utf-8", "surrogateescape")
                                     .decode("utf-8", "replace") + ".png")
                pixbuf.savev(saved, "png", [], [])
                reference = saved + ".direct.png"
                subprocess.run(["tarvik-thumbnailer", "-s", "256", path, reference], check=True)
                direct = GdkPixbuf.Pixbuf.new_from_file(reference)
                result.update(size=[pixbuf.get_width(), pixbuf.get_height()],
                              same_as_direct=rgb_bytes(pixbuf) == rgb_bytes(direct))
                os.remove(reference)
            except GLib.Error as error:
                result["error"] = error.message
        print(json.dumps(result))


def rgb_bytes(pixbuf):
    """The pixels without padding or alpha, for comparing two pictures."""
    data = pixbuf.get_pixels()
    step, channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
    return b"".join(bytes(data[row * step + x * channels: row * step + x * channels + 3])
                    for row in range(pixbuf.get_height()) for x in range(pixbuf.get_width()))


def main():
    if sys.argv[1] == "--inside":
        thumbnail_inside(sys.argv[2], [os.fsdecode(os.fsencode(p)) for p in sys.argv[3:]])
        return 0
    build, make_test_maps, realdata, output_dir = sys.argv[1:5]
    factory_can_run()
    checks = dt.Checks()
    shutil.rmtree(output_dir, ignore_errors=True)
    os.makedirs(output_dir)
    with dt.temporary_folder("tarvik-thumbnail-test-", SANDBOX_PARENT) as prefix, \
            dt.temporary_folder("tarvik-thumbnail-work-") as work:
        dt.install(build, prefix)
        dt.make_maps(make_test_maps, work)
        if os.path.isdir(os.path.join(realdata, "wargus")):
            os.symlink(os.path.abspath(realdata), os.path.join(work, "realdata"))
        else:
            print("the real maps are absent; thumbnailing the built samples only")
        environment = dt.desktop_environment(prefix, os.path.join(work, "home"))
        dt.build_type_databases(prefix, environment)
        wanted = [os.path.join(work, p) for p in VALID + NO_THUMBNAIL + NOT_OURS]
        present = [p for p in wanted if os.path.lexists(p) and os.path.exists(p)]
        run = subprocess.run([sys.executable, __file__, "--inside", output_dir] + present, env=environment,
                             capture_output=True, text=True, errors="surrogateescape")
        checks.check(run.returncode == 0, f"the factory's run failed: {run.stderr}")
        results = {os.path.relpath(r["path"], work): r for r in map(json.loads, run.stdout.splitlines())}
        for name, result in sorted(results.items()):
            print(name, "->", result.get("size") or result.get("error") or "no thumbnailer")
            if name in VALID:
                checks.check(result.get("size") == [256, 256] and result.get("same_as_direct"),
                             f"{name}: GNOME's thumbnail is tarvik-thumbnailer's: {result}")
            elif name in NO_THUMBNAIL:
                checks.check(result["can"] and "size" not in result and "error" in result,
                             f"{name}: no thumbnail: {result}")
            else:
                checks.check(not result["can"], f"{name}: not offered to our thumbnailer: {result}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
