#!/usr/bin/env python3
"""Checks that every #include points down the layers drawn in docs/architecture.md:
ui, cli, thumbnailer -> examine, png -> minimap -> core -> platform. Prints each include
that points the wrong way and exits 1 when there is one."""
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
    # The window folders never include each other; ui/program_windows.cpp joins them.
    "src/ui/Openpud": ("ui/Abouttxt/",),
    "src/ui/Abouttxt": ("ui/Openpud/",),
    "src/ui/Collection": ("ui/Openpud/", "ui/Abouttxt/", "ui/Fileman/"),
    "src/ui": ("cli/", "thumbnailer/"),
    "src/app": ("cli/", "thumbnailer/"),
    # The command line's pieces are its own: no one else includes them but their tests.
    "src/samples": ("cli/",),
    "bench": ("cli/",),
    "fuzz": ("cli/",),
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
                for prefix in rules:
                    if (quoted and name.startswith(prefix)) or (
                            not quoted and prefix.startswith("<") and name.startswith(prefix[1:])):
                        yield f"{relative}: includes {name} ({folder} must not include {prefix.lstrip('<')}...)"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    found = list(violations(root))
    for line in found:
        print(line)
    if not (root / "src" / "platform").is_dir():
        print(f"no source tree at {root}")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
