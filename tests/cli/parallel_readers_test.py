#!/usr/bin/env python3
"""Several tarvik-info processes read the same real maps at once, over and over, for a
while: each reading must come to the result that one process alone comes to. A reading
holds its shared lock only for an instant, so two readers never make each other's
exclusive open test fail ("cannot be opened").

Usage: parallel_readers_test.py TARVIK_INFO REALDATA [PROCESSES] [SECONDS]
Exits 77 (skipped) when the real maps are absent. scripts/crash-run.sh runs it longer.
"""
import difflib
import os
import subprocess
import sys
import threading
import time


def examine(program, folder):
    run = subprocess.run([program, "--recursive", folder], capture_output=True)
    return run.returncode, run.stdout


def main():
    program, realdata = sys.argv[1], sys.argv[2]
    processes = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 4.0
    if not os.path.isdir(realdata):
        print(f"{realdata} is absent")
        return 77

    alone = examine(program, realdata)
    if b"cannot be opened" in alone[1]:
        print("a map cannot be opened even by one process alone:\n" + alone[1].decode(errors="replace"))
        return 1

    deadline = time.monotonic() + seconds
    lock = threading.Lock()
    tally = {"runs": 0, "different": 0, "cannot_open": 0}
    first_difference = []

    def reader():
        while time.monotonic() < deadline:
            result = examine(program, realdata)
            with lock:
                tally["runs"] += 1
                tally["cannot_open"] += result[1].count(b"cannot be opened")
                if result != alone:
                    tally["different"] += 1
                    if not first_difference:
                        lines = difflib.unified_diff(alone[1].decode(errors="replace").splitlines(),
                                                     result[1].decode(errors="replace").splitlines(),
                                                     "alone", "at once", lineterm="", n=1)
                        first_difference.append("\n".join(list(lines)[:30]))

    threads = [threading.Thread(target=reader) for _ in range(processes)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    print(f"{processes} processes for {seconds:g} s: {tally['runs']} runs over the real maps, "
          f"{tally['cannot_open']} readings refused, {tally['different']} runs with another result")
    if first_difference:
        print("the first difference:\n" + first_difference[0])
    return 0 if tally["different"] == 0 and tally["runs"] > processes else 1


if __name__ == "__main__":
    sys.exit(main())
