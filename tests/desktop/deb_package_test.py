#!/usr/bin/python3
"""Builds the .deb with CPack from the build folder and checks it without installing it:
its control fields (the library dependencies computed, not listed by hand), that it holds
exactly the installed files under /usr, no maintainer scripts (dpkg's file triggers
refresh the MIME, desktop, icon and manual databases), stripped programs that run.

Installing it into a fresh Debian is deb_install_check.sh, run by hand.

Usage: deb_package_test.py BUILD_DIR WINDOW_PROGRAM ICONS
"""
import glob
import os
import subprocess
import sys

import desktop_testing as dt

MAINTAINER_SCRIPTS = {"preinst", "postinst", "prerm", "postrm", "config"}


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True, text=True).stdout.strip()


def main():
    build, window_program, icons = sys.argv[1], sys.argv[2] == "1", sys.argv[3] == "1"
    checks = dt.Checks()
    check = checks.check
    with dt.temporary_folder("tarvik-deb-") as work:
        packed = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                                 "-B", work], capture_output=True, text=True)
        if not check(packed.returncode == 0, f"cpack failed: {packed.stdout}{packed.stderr}"):
            return checks.finish()
        debs = glob.glob(os.path.join(work, "tarvik_*.deb"))
        if not check(len(debs) == 1, f"one package: {debs}"):
            return checks.finish()
        deb = debs[0]
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        check(os.path.basename(deb) == f"tarvik_{field(deb, 'Version')}_{architecture}.deb", f"file name {deb}")

        check(field(deb, "Package") == "tarvik", "Package")
        check(field(deb, "Section") == "utils", "Section")
        depends = [d.split()[0] for d in field(deb, "Depends").split(", ")]
        # The command-line programs write their PNGs with libspng and load no Qt; only the
        # window program brings Qt and the shared C++ runtime.
        wanted = ["libc6", "libspng0"] + (["libstdc++6", "libqt6gui6", "libqt6widgets6", "qt6-wayland"]
                                          if window_program else [])
        check(all(d in depends for d in wanted), f"Depends computed by dpkg-shlibdeps: {depends}")
        check(field(deb, "Recommends") == "shared-mime-info, desktop-file-utils", "Recommends")
        check(field(deb, "Description").startswith("browser for Warcraft II"), "Description")

        listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True, text=True).stdout
        files = sorted(line.split()[-1][2:] for line in listing.splitlines() if not line.startswith("d"))
        expected = ["usr/" + f for f in dt.expected_files(window_program, icons)]
        check(files == expected, f"packaged files: extra {sorted(set(files) - set(expected))}, "
                                 f"missing {sorted(set(expected) - set(files))}")

        control = os.path.join(work, "control")
        subprocess.run(["dpkg-deb", "-e", deb, control], check=True)
        check(not MAINTAINER_SCRIPTS & set(os.listdir(control)), f"no maintainer scripts: {os.listdir(control)}")

        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        for program in ("tarvik-info", "tarvik-thumbnailer") + (("tarvik",) if window_program else ()):
            path = os.path.join(root, "usr/bin", program)
            sections = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True).stdout
            check(".debug_info" not in sections and ".symtab" not in sections, f"{program} is stripped")
        check(subprocess.run([os.path.join(root, "usr/bin/tarvik-info"), "--help"],
                             capture_output=True).returncode == 0, "packaged tarvik-info runs")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
