"""What the desktop tests share: an installed Tarvik in a prefix, sample maps, checks."""
import os
import shutil
import subprocess
import sys
import tempfile

PUD_TYPE = "application/x-warcraft2-pud"
SAV_TYPE = "application/x-warcraft2-sav"
SPSS_TYPE = "application/x-spss-sav"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
SKIPPED = 77  # what CTest's SKIP_RETURN_CODE is set to


class Checks:
    """Collects failed checks, so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition

    def finish(self):
        for failure in self.failures:
            print("FAILED:", failure)
        print(f"{len(self.failures)} failures")
        return 1 if self.failures else 0


def expected_files(window_program, icons):
    """Every file an install puts under its prefix, relative to it."""
    files = ["bin/tarvik-info", "bin/tarvik-thumbnailer",
             "share/mime/packages/tarvik-mime.xml",
             "share/thumbnailers/tarvik.thumbnailer",
             "share/bash-completion/completions/tarvik-info",
             "share/doc/tarvik/README.md", "share/doc/tarvik/LICENSE",
             "share/doc/tarvik/copyright", "share/doc/tarvik/changelog.gz",
             "share/man/man1/tarvik-info.1.gz", "share/man/man1/tarvik-thumbnailer.1.gz"]
    if window_program:
        files += ["bin/tarvik", "share/applications/tarvik.desktop", "share/man/man1/tarvik.1.gz"]
    if icons:
        files.append("share/icons/hicolor/scalable/apps/tarvik.svg")
        files += [f"share/icons/hicolor/{n}x{n}/apps/tarvik.png" for n in ICON_SIZES]
    return sorted(files)


def install(build, prefix):
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)


def installed_files(prefix):
    found = []
    for folder, _, names in os.walk(prefix):
        found += [os.path.relpath(os.path.join(folder, name), prefix) for name in names]
    return sorted(found)


def make_maps(make_test_maps, folder):
    """Writes the sample maps into `folder`/maps and returns that path."""
    subprocess.run([make_test_maps, folder], check=True)
    return os.path.join(folder, "maps")


def desktop_environment(prefix, home):
    """An environment in which the desktop sees the prefix's files before the system's
    and no files of the user who runs the test."""
    environment = dict(os.environ)
    environment.update(XDG_DATA_DIRS=f"{prefix}/share:/usr/share",
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       PATH=f"{prefix}/bin:{environment.get('PATH', '/usr/bin:/bin')}")
    return environment


def build_type_databases(prefix, environment):
    """What the package's triggers do on a real system, for the prefix."""
    subprocess.run(["update-mime-database", f"{prefix}/share/mime"], check=True, env=environment)
    if os.path.isdir(f"{prefix}/share/applications"):
        subprocess.run(["update-desktop-database", f"{prefix}/share/applications"], check=True, env=environment)


def content_type(path, environment):
    output = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=environment,
                            check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        if "standard::content-type:" in line:
            return line.split("standard::content-type:", 1)[1].strip()
    return None


def png_size(path):
    """Width and height from a PNG's header chunk; None for anything else."""
    with open(path, "rb") as file:
        head = file.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def copy_as(source, folder, name):
    target = os.path.join(folder, name)
    shutil.copyfile(source, target)
    return target


def temporary_folder(prefix, parent=None):
    return tempfile.TemporaryDirectory(prefix=prefix, dir=parent)


def require_python_from_debian():
    # Debian's python3-gi lives with /usr/bin/python3; another python3 on PATH lacks it.
    if not sys.executable.startswith("/usr/bin/"):
        print(f"warning: run by {sys.executable}, not /usr/bin/python3")
