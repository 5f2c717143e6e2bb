#!/usr/bin/env python3
"""Checks that every #include points down the layers drawn in docs/architecture.md:
ui, cli, thumbnailer -> examine, png -> minimap -> core -> platform. Prints each include
that points the wrong way and exits 1 when there is one, or when a folder it guards is
missing (renamed or moved, its rule would lapse in silence)."""
import pathlib
import re
import sys

# Folder (relative to the source tree) -> include prefixes its files must not use.
# A prefix ending in "<" forbids a system header family (Qt's headers all start with Q).
ABOVE_PLATFORM = ("core/", "minimap/", "examine/", "png/", "samples/", "cli/", "thumbnailer/", "ui/",
                  "collection/")
RULES = {
    "src/platform": ABOVE_PLATFORM,
    "src/core": ABOVE_PLATFORM[1:] + ("<Q",),
    "src/minimap": ABOVE_PLATFORM[2:] + ("<Q",),
    "src/examine": ("png/", "samples/", "cli/", "thumbnailer/", "ui/", "collection/", "<Q"),
    "src/png": ("examine/", "samples/", "cli/", "thumbnailer/", "ui/", "collection/"),
    # The collection index sits beside the examination service, below the window, no Qt.
    "src/collection": ("samples/", "cli/", "ui/", "<Q"),
    "src/thumbnailer": ("cli/", "ui/", "collection/"),
    # The browser and the small window never include each other; ui/program_windows.cpp
    # joins them. The browser drives the file manager (Openpud/commands.cpp), which knows
    # neither of them; the controls know no window; the collection window knows none either.
    "src/ui/Openpud": ("ui/Abouttxt/", "ui/Collection/", "ui/program_windows", "ui/open_war_access"),
    "src/ui/Abouttxt": ("ui/Openpud/", "ui/Fileman/", "ui/Collection/", "ui/program_windows", "ui/open_war_access"),
    "src/ui/Fileman": ("ui/Openpud/", "ui/Abouttxt/", "ui/Collection/", "ui/program_windows", "ui/open_war_access"),
    "src/ui/Collection": ("ui/Openpud/", "ui/Abouttxt/", "ui/Fileman/", "ui/program_windows", "ui/open_war_access"),
    "src/ui/controls": ("ui/Openpud/", "ui/Abouttxt/", "ui/Fileman/", "ui/Collection/", "ui/program_windows",
                        "ui/open_war_access"),
    "src/ui": ("cli/", "thumbnailer/"),
    # The command line sees no window and no Qt.
    "src/cli": ("ui/", "thumbnailer/", "samples/", "<Q"),
    "src/app": ("cli/", "thumbnailer/"),
    # The command line's pieces are its own: no one else includes them but their tests.
    "src/samples": ("cli/",),
    "bench": ("cli/",),
    "fuzz": ("cli/",),
}
# Includes a folder may make despite its rule: the manifest's fuzz target tests that one
# piece of the command line, as its tests do.
EXCEPTIONS = {
    "fuzz": ("cli/gallery_manifest.h",),
}
# Qt may appear in the desktop services only, never in the rest of the platform layer.
QT_FREE_PLATFORM = "src/platform"
QT_ALLOWED = "src/platform/desktop"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def violations(root: pathlib.Path):
    for folder, forbidden in RULES.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".in"):
                continue
            relative = path.relative_to(root).as_posix()
            rules = forbidden
            if relative.startswith(QT_FREE_PLATFORM) and not relative.startswith(QT_ALLOWED):
                rules = rules + ("<Q",)
            for match in INCLUDE.finditer(path.read_text(errors="replace")):
                quoted, name = match.group(1) == '"', match.group(2)
                if quoted and name in EXCEPTIONS.get(folder, ()):
                    continue
                for prefix in rules:
                    if (quoted and name.startswith(prefix)) or (
                            not quoted and prefix.startswith("<") and name.startswith(prefix[1:])):
                        yield f"{relative}: includes {name} ({folder} must not include {prefix.lstrip('<')}...)"


def missing_folders(root: pathlib.Path):
    for folder in RULES:
        if not (root / folder).is_dir() or not any((root / folder).rglob("*.cpp")):
            yield f"{folder}: guarded, but missing or without sources (renamed? update RULES)"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    found = list(missing_folders(root)) + list(violations(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
