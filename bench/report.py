#!/usr/bin/env python3
"""Prints bench/run.sh's measurements as Markdown: the timings and the ratios.

Usage: report.py FOLDER

FOLDER holds the timings as JSON files in hyperfine's export format,
KEY.ROUND.json, one for each round of a measurement (a compared pair of
commands, timed run for run in turn by bench/interleave.cpp, or a single
command timed by hyperfine in one round), and the peak memory files
memory_big.txt and memory_none.txt (KiB). A ratio's value is the median of its
rounds' ratios, each of them the first command's median time over the
second's, taken in the same round; the range of the rounds' ratios shows how
well it repeats. What was not measured (a tool that
is missing) shows as such. The targets are printed, never enforced: the exit
status is 0 whatever the ratios. bench/run.sh prints this output under a
heading of the run and writes it to the results file (doc/bench-results.md).
"""

import glob
import json
import os
import statistics
import sys

# (what is held, key of the compared pair, largest ratio allowed).
RATIOS = (
    ("day of the big library vs `wc -l`", "big", 1.3),
    ("the day and 7 ahead vs the day alone, big library", "week", 1.3),
    ("everyday run (shipped almanac) vs `cal 6 2003`", "everyday", 0.8),
    ("1,000,000 events on one day vs `sort --parallel=1`", "day_sort", 0.5),
    ("start-up vs `cal 6 2003`", "startup", 0.75),
    ("start-up with every calendar line (`+call`) vs `cal 6 2003`", "startup_all", 2.0),
    ("100,000 vs 10,000 continuation lines", "cont", 12.0),
    ("1,000,000 vs 100,000 events on one day", "day", 12.0),
    ("the day and 7 ahead vs the day alone, with 10,000 rule lines", "rules_week", 1.3),
)

# (what is held, key of the compared pair, most milliseconds the first command
# may take beyond the second).
DIFFERENCES = (
    ("10,000 rule lines added to the everyday run", "rules", 2.0),
)

# Single commands shown in the timing table, after the compared ones.
SINGLE = ("grep", "gcal", "remind", "calendar", "true")

# The big library may cost at most this much more memory than no library.
MEMORY_ALLOWANCE_KIB = 16 * 1024


def read_rounds(folder, key):
    """[[(command name, median seconds), ...] for each round] of one key."""
    rounds = []
    for path in sorted(glob.glob(os.path.join(folder, f"{key}.*.json"))):
        with open(path, encoding="utf-8") as file:
            results = json.load(file)["results"]
        rounds.append([(r["command"], r["median"]) for r in results])
    return rounds


def read_kib(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as file:
        return int(file.read().strip())


def verdict(passed):
    return "PASS" if passed else "FAIL"


def print_timings(measured):
    """One row a command of each measurement: the median of its rounds' medians."""
    print("| measurement | command | median ms | rounds |")
    print("|---|---|---:|---:|")
    for key, rounds in measured:
        for position in range(len(rounds[0])):
            name = rounds[0][position][0]
            median = statistics.median(r[position][1] for r in rounds)
            print(f"| {key} | `{name}` | {median * 1000:.1f} | {len(rounds)} |")


def print_ratios(folder, memory_big, memory_none):
    print("| held to | measured | range of the rounds | target | result |")
    print("|---|---:|---:|---:|---|")
    for what, key, target in RATIOS:
        rounds = read_rounds(folder, key)
        if not rounds:
            print(f"| {what} | not measured | | <= {target:g}x | n/a |")
            continue
        ratios = [r[0][1] / r[1][1] for r in rounds]
        ratio = statistics.median(ratios)
        spread = f"{min(ratios):.2f} to {max(ratios):.2f}"
        print(f"| {what} | {ratio:.2f}x | {spread} | <= {target:g}x | "
              f"{verdict(ratio <= target)} |")
    for what, key, most_ms in DIFFERENCES:
        rounds = read_rounds(folder, key)
        if not rounds:
            print(f"| {what} | not measured | | <= +{most_ms:g} ms | n/a |")
            continue
        extras = [(r[0][1] - r[1][1]) * 1000 for r in rounds]
        extra = statistics.median(extras)
        spread = f"{min(extras):+.2f} to {max(extras):+.2f} ms"
        print(f"| {what} | {extra:+.2f} ms | {spread} | <= +{most_ms:g} ms | "
              f"{verdict(extra <= most_ms)} |")
    what = "peak memory, big library vs none"
    if memory_big is None or memory_none is None:
        print(f"| {what} | not measured | | <= +16 MiB | n/a |")
    else:
        extra = memory_big - memory_none
        print(f"| {what} | {memory_big / 1024:.1f} vs {memory_none / 1024:.1f} MiB "
              f"({extra / 1024:+.1f}) | | <= +16 MiB | "
              f"{verdict(extra <= MEMORY_ALLOWANCE_KIB)} |")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    keys = [key for _, key, _ in RATIOS + DIFFERENCES] + list(SINGLE)
    measured = [(key, rounds) for key, rounds in ((key, read_rounds(folder, key)) for key in keys)
                if rounds]
    print_timings(measured)
    print()
    print_ratios(folder, read_kib(folder, "memory_big.txt"), read_kib(folder, "memory_none.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
