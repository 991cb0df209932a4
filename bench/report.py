#!/usr/bin/env python3
"""Prints bench/run.sh's measurements as Markdown: the timings and the ratios.

Usage: report.py FOLDER

FOLDER holds the timings as JSON files in hyperfine's export format,
KEY.MODE.ROUND.json, one for each round of a measurement: a compared pair of
commands timed run for run in turn by bench/interleave.cpp on all processors
(MODE "all") and pinned to one (MODE "one"), a command against itself pinned
(MODE "pair"), or a single command timed by hyperfine in one round (KEY.1.json);
and the peak memory files memory_big.txt and memory_none.txt (KiB). A ratio's
value is the median of its rounds' ratios, each of them the first command's
median time over the second's, taken in the same round; the range of the
rounds' ratios shows how well it repeats. Each ratio is shown for the wall
time and for the processor time (user and system) of each mode measured. What
was not measured (a tool that is missing) shows as such. The targets are
printed, never enforced: the exit status is 0 whatever the ratios. bench/run.sh
prints this output under a heading of the run and writes it to the results
file (doc/bench-results.md).
"""

import glob
import json
import os
import statistics
import sys

# (what is held, key of the compared pair, targets). A target is (mode, clock,
# largest ratio allowed): the mode "all" or "one" (pinned to one processor), or
# "pair" for a command on all processors against itself on one; the clock
# "wall" or "cpu" (processor time).
RATIOS = (
    ("day of the big library vs `wc -l`", "big", (("all", "wall", 0.6), ("one", "wall", 1.0))),
    ("day of the big library vs the read limit", "read_limit", (("one", "wall", 1.6),)),
    ("day of the big library, all processors vs one", "threads_big", (("pair", "cpu", 1.5),)),
    ("day of 100,000 lines of it, all processors vs one", "threads_100k",
     (("pair", "cpu", 1.1),)),
    ("the day and 7 ahead vs the day alone, big library", "week",
     (("all", "wall", 1.3), ("one", "wall", 1.25))),
    ("everyday run (shipped almanac) vs `true`", "everyday", (("all", "wall", 1.25),)),
    ("1,000,000 events on one day vs `sort --parallel=1`", "day_sort", (("all", "wall", 0.2),)),
    ("the same, two thirds without a year", "day_sort_mixed", (("all", "wall", 0.2),)),
    ("start-up vs `true`", "startup", (("all", "wall", 1.25),)),
    ("start-up with every calendar line (`+call`) vs `true`", "startup_all",
     (("all", "wall", 1.5),)),
    ("100,000 vs 10,000 continuation lines", "cont", (("all", "wall", 12.0),)),
    ("1,000,000 vs 100,000 events on one day", "day", (("all", "wall", 12.0),)),
    ("the day and 7 ahead vs the day alone, with 10,000 rule lines", "rules_week",
     (("all", "wall", 1.3),)),
)

# (what is held, key of the compared pair, targets): as RATIOS, but each target
# the most milliseconds the first command may take beyond the second.
DIFFERENCES = (
    ("10,000 rule lines added to the everyday run", "rules", (("all", "wall", 2.0),)),
)

MODES = ("all", "one", "pair")
MODE_NAMES = {"all": "all processors", "one": "one processor", "pair": "all vs one"}
CLOCKS = (("wall", "median"), ("cpu", "cpu_median"))

# Single commands shown in the timing table, after the compared ones.
SINGLE = ("grep", "gcal", "remind", "calendar")

# The big library may cost at most this much more memory than no library.
MEMORY_ALLOWANCE_KIB = 16 * 1024


def read_rounds(folder, key, mode):
    """[[(command name, median wall, median processor seconds), ...] for each round]."""
    rounds = []
    pattern = f"{key}.{mode}.*.json" if mode else f"{key}.1.json"
    for path in sorted(glob.glob(os.path.join(folder, pattern))):
        with open(path, encoding="utf-8") as file:
            results = json.load(file)["results"]
        rounds.append([(r["command"], r["median"], r.get("cpu_median")) for r in results])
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
    """One row a command of each measurement: the medians of its rounds' medians."""
    print("| measurement | processors | command | wall ms | processor ms | rounds |")
    print("|---|---|---|---:|---:|---:|")
    for key, mode, rounds in measured:
        for position in range(len(rounds[0])):
            name = rounds[0][position][0]
            wall = statistics.median(r[position][1] for r in rounds)
            times = [r[position][2] for r in rounds if r[position][2] is not None]
            cpu = f"{statistics.median(times) * 1000:.1f}" if times else ""
            print(f"| {key} | {MODE_NAMES.get(mode, 'all processors')} | `{name}` | "
                  f"{wall * 1000:.1f} | {cpu} | {len(rounds)} |")


def ratio_cell(rounds, clock):
    """(median ratio, its cell) of one clock's rounds, or (None, "")."""
    index = 1 if clock == "wall" else 2
    ratios = [r[0][index] / r[1][index] for r in rounds if r[1][index]]
    if not ratios:
        return None, ""
    ratio = statistics.median(ratios)
    return ratio, f"{ratio:.2f}x ({min(ratios):.2f}-{max(ratios):.2f})"


def difference_cell(rounds, clock):
    """(median of the first command's milliseconds beyond the second's, its cell)."""
    index = 1 if clock == "wall" else 2
    extras = [(r[0][index] - r[1][index]) * 1000 for r in rounds]
    extra = statistics.median(extras)
    return extra, f"{extra:+.2f} ms ({min(extras):+.2f} to {max(extras):+.2f})"


def print_ratios(folder, memory_big, memory_none):
    print("Each cell: the median of the rounds' ratios (their range).")
    print()
    print("| held to | processors | wall | processor time | target | result |")
    print("|---|---|---:|---:|---|---|")
    for what, key, targets in RATIOS:
        measured = [(mode, read_rounds(folder, key, mode)) for mode in MODES]
        measured = [(mode, rounds) for mode, rounds in measured if rounds]
        if not measured:
            target = "; ".join(f"{c} <= {t:g}x" for _, c, t in targets)
            print(f"| {what} | | not measured | | {target} | n/a |")
            continue
        for mode, rounds in measured:
            cells = {clock: ratio_cell(rounds, clock) for clock, _ in CLOCKS}
            held = [(clock, limit) for m, clock, limit in targets if m == mode]
            target = "; ".join(f"{clock} <= {limit:g}x" for clock, limit in held)
            result = ", ".join(
                "n/a" if cells[clock][0] is None else verdict(cells[clock][0] <= limit)
                for clock, limit in held)
            print(f"| {what} | {MODE_NAMES[mode]} | {cells['wall'][1]} | {cells['cpu'][1]} | "
                  f"{target} | {result} |")
    for what, key, targets in DIFFERENCES:
        for mode in ("all", "one"):
            rounds = read_rounds(folder, key, mode)
            if not rounds:
                continue
            cells = {clock: difference_cell(rounds, clock) for clock, _ in CLOCKS}
            held = [(clock, most) for m, clock, most in targets if m == mode]
            target = "; ".join(f"{clock} <= +{most:g} ms" for clock, most in held)
            result = ", ".join(verdict(cells[clock][0] <= most) for clock, most in held)
            print(f"| {what} | {MODE_NAMES[mode]} | {cells['wall'][1]} | {cells['cpu'][1]} | "
                  f"{target} | {result} |")
    what = "peak memory, big library vs none"
    if memory_big is None or memory_none is None:
        print(f"| {what} | | not measured | | <= +16 MiB | n/a |")
    else:
        extra = memory_big - memory_none
        print(f"| {what} | | {memory_big / 1024:.1f} vs {memory_none / 1024:.1f} MiB "
              f"({extra / 1024:+.1f}) | | <= +16 MiB | "
              f"{verdict(extra <= MEMORY_ALLOWANCE_KIB)} |")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    wanted = [(key, mode) for _, key, _ in RATIOS + DIFFERENCES for mode in MODES]
    wanted += [(key, None) for key in SINGLE]
    measured = [(key, mode, rounds) for key, mode, rounds in
                ((key, mode, read_rounds(folder, key, mode)) for key, mode in wanted) if rounds]
    print_timings(measured)
    print()
    print_ratios(folder, read_kib(folder, "memory_big.txt"), read_kib(folder, "memory_none.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
