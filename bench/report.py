#!/usr/bin/env python3
"""Prints bench/run.sh's measurements as Markdown: the timings and the ratios.

Usage: report.py FOLDER

FOLDER holds one hyperfine JSON file per command (KEY.json) and the peak
memory files memory_big.txt and memory_none.txt (KiB). A command whose file
is missing (a peer that is not installed) shows as not measured; a ratio that
needs it shows as such too. The targets are printed, never enforced: the exit
status is 0 whatever the ratios.
"""

import json
import os
import sys

# The table's rows in order: (key, what the row stands for when unmeasured).
ROWS = (
    ("wc", "wc -l big"),
    ("grep", "grep '^[BS]0614' big"),
    ("tevo_big", "tevo -f14062003 -c big.own"),
    ("tevo_big_week", "tevo -f14062003 -c +a7 big.own"),
    ("gcal", "gcal"),
    ("remind", "remind"),
    ("calendar", "BSD calendar"),
    ("tevo_startup", "tevo -f14062003 -l"),
    ("cal", "cal 6 2003"),
    ("true", "true"),
    ("cont_10k", "tevo: 10,000 continuation lines"),
    ("cont_100k", "tevo: 100,000 continuation lines"),
    ("day_100k", "tevo: 100,000 events on one day"),
    ("day_1m", "tevo: 1,000,000 events on one day"),
)

# (what is held, numerator key, denominator key, largest ratio allowed).
RATIOS = (
    ("day of the big library vs `wc -l`", "tevo_big", "wc", 2.0),
    ("the day and 7 ahead vs the day alone, big library", "tevo_big_week", "tevo_big", 1.3),
    ("start-up vs `cal 6 2003`", "tevo_startup", "cal", 1.0),
    ("100,000 vs 10,000 continuation lines", "cont_100k", "cont_10k", 12.0),
    ("1,000,000 vs 100,000 events on one day", "day_1m", "day_100k", 12.0),
)

# The big library may cost at most this much more memory than no library.
MEMORY_ALLOWANCE_KIB = 16 * 1024


def read_timings(folder):
    """{key: (command name, median seconds)} for every JSON file present."""
    timings = {}
    for key, _ in ROWS:
        path = os.path.join(folder, key + ".json")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as file:
            result = json.load(file)["results"][0]
        timings[key] = (result["command"], result["median"])
    return timings


def read_kib(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as file:
        return int(file.read().strip())


def verdict(passed):
    return "PASS" if passed else "FAIL"


def print_timings(timings):
    baseline = timings.get("wc", (None, None))[1]
    print("| command | median ms | x `wc -l` |")
    print("|---|---:|---:|")
    for key, fallback in ROWS:
        if key not in timings:
            print(f"| {fallback} | not measured | |")
            continue
        name, median = timings[key]
        relative = f"{median / baseline:.1f}" if baseline else ""
        print(f"| `{name}` | {median * 1000:.1f} | {relative} |")


def print_ratios(timings, memory_big, memory_none):
    print("| held to | measured | target | result |")
    print("|---|---:|---:|---|")
    for what, numerator, denominator, target in RATIOS:
        if numerator not in timings or denominator not in timings:
            print(f"| {what} | not measured | <= {target:g}x | n/a |")
            continue
        ratio = timings[numerator][1] / timings[denominator][1]
        print(f"| {what} | {ratio:.2f}x | <= {target:g}x | {verdict(ratio <= target)} |")
    what = "peak memory, big library vs none"
    if memory_big is None or memory_none is None:
        print(f"| {what} | not measured | <= +16 MiB | n/a |")
    else:
        extra = memory_big - memory_none
        print(f"| {what} | {memory_big / 1024:.1f} vs {memory_none / 1024:.1f} MiB "
              f"({extra / 1024:+.1f}) | <= +16 MiB | "
              f"{verdict(extra <= MEMORY_ALLOWANCE_KIB)} |")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    timings = read_timings(folder)
    print_timings(timings)
    print()
    print_ratios(timings, read_kib(folder, "memory_big.txt"), read_kib(folder, "memory_none.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
