#!/usr/bin/python3
"""The bash completion of tarvik-info, run in a real bash: it offers exactly the options
that `tarvik-info --help` lists, folders after --png, and otherwise folders and maps and
saved games in any case of their names (blanks included), but no options after `--`.

Usage: completion_test.py TARVIK_INFO COMPLETION_SCRIPT
"""
import os
import re
import subprocess
import sys
import tempfile

FAILURES = []

# Prints the completions of the words given as arguments, the last one being completed.
DRIVER = r'''
source "$0"
COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_tarvik_info
printf '%s\n' "${COMPREPLY[@]}"
shopt -q extglob && echo "extglob left on"
shopt -q nocasematch && echo "nocasematch left on"
true
'''


def complete(script, folder, *words):
    run = subprocess.run(["bash", "-c", DRIVER, script, "tarvik-info", *words], cwd=folder,
                         capture_output=True, text=True, check=True)
    return sorted(line for line in run.stdout.split("\n") if line)


def check(got, wanted, case):
    if got != sorted(wanted):
        FAILURES.append(f"{case}: got {got}, wanted {sorted(wanted)}")


def main():
    program, script = sys.argv[1], sys.argv[2]
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    listed = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*|--)(?=[\s,\]\[])", usage))

    with tempfile.TemporaryDirectory(prefix="tarvik-completion-") as folder:
        os.mkdir(os.path.join(folder, "maps folder"))
        for name in ("CASTLE.PUD", "game.Sav", "two words.pud", "notes.txt", "pud", "-dash.pud",
                     "maps.ZIP", "old.tar.gz", "notes.gz"):
            open(os.path.join(folder, name), "w").close()
        maps = ["CASTLE.PUD", "game.Sav", "two words.pud", "-dash.pud", "maps.ZIP", "old.tar.gz"]
        cases = [
            (("-",), sorted(listed), "options after a dash are the ones --help lists"),
            (("--j",), ["--json"], "an option's start"),
            (("",), ["maps folder"] + maps, "folders, maps, saved games and archives"),
            (("tw",), ["two words.pud"], "a name with a blank stays one word"),
            (("--png", ""), ["maps folder"], "only folders after --png"),
            (("--", "-"), ["-dash.pud"], "no options after --"),
            (("--", "--png", ""), ["maps folder"] + maps, "--png after -- is a file"),
        ]
        for words, wanted, case in cases:
            check(complete(script, folder, *words), wanted, case)

    for failure in FAILURES:
        print("FAIL:", failure)
    print(f"{len(FAILURES)} failures; options listed by --help: {' '.join(sorted(listed))}")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
