#!/usr/bin/env python3
"""Writes the event libraries that bench/run.sh times tevo and its peers on.

Usage: gen_library.py FOLDER

Every file is drawn from one fixed seed, so two runs write the same bytes and
timings of different tevo builds compare like with like. Files written:

  big.own          1,000,000 lines (about 51 MB), 2,740 events on 14 June, the
                   rest spread over every other day of the year, a few comments
  big.gcal         the same events as a gcal resource file
  big.rem          the same events as remind REM lines
  big.calendar     the same events in BSD calendar(1)'s format
  cont-10k.own     one event on 14 June followed by 10,000 continuation lines
  cont-100k.own    the same with 100,000 continuation lines
  day-100k.own     100,000 events, all on 14 June
  day-1m.own       1,000,000 events, all on 14 June
  day-1m-mixed.own 1,000,000 events, all on 14 June, two thirds of them
                   without a year (a year field of four blanks)
  rules-10k.all    10,000 rule lines of every form, the costly calendars among
                   them, on days spread over the year
"""

import argparse
import os
import random
import sys

SEED = 20030614

# The day every library is timed on, and the year the peers are told.
DAY_MONTH, DAY_DAY, DAY_YEAR = 6, 14, 2003

BIG_LINES = 1_000_000
BIG_EVENTS_ON_DAY = 2_740
# One comment line in this many lines: real libraries carry a few headings.
BIG_COMMENT_EVERY = 10_000

CONTINUATION_COUNTS = {"cont-10k.own": 10_000, "cont-100k.own": 100_000}
ONE_DAY_COUNTS = {"day-100k.own": 100_000, "day-1m.own": 1_000_000}
# Events without a year all share one group of the report's order: the sort
# has to order them by their texts alone.
MIXED_DAY_FILE, MIXED_DAY_COUNT, MIXED_YEARLESS_SHARE = "day-1m-mixed.own", 1_000_000, 2 / 3
RULE_LINES = {"rules-10k.all": 10_000}

# The forms of WHEN a rule line of the bench takes, each filled in with draws:
# (template, the draws it takes). d: a day of the month up to 28, m: a month
# number up to 12, w: a weekday, n: an ordinal, y: a year.
RULE_FORMS = (
    "{m:02d}-{d:02d}", "{y}-{m:02d}-{d:02d}", "hebrew {d} {hm}", "islamic {d} {m}",
    "persian {d} {m}", "chinese {d} {m}", "bahai {d19} {m}", "coptic {d} {m}",
    "julian {m:02d}-{d:02d}", "easter {o:+d}", "every {w}", "{n} {w} {mn}",
    "{w} after {m:02d}-{d:02d}", "every {d}", "full-moon", "solar-term {t}",
    "{m:02d}-{d:02d} if sat -1 if sun +1",
)
HEBREW_MONTHS = ("tishri", "heshvan", "kislev", "tevet", "shevat", "adar", "nisan", "iyyar",
                 "sivan", "tammuz", "av", "elul")
WEEKDAYS = ("sun", "mon", "tue", "wed", "thu", "fri", "sat")
ORDINALS = ("1st", "2nd", "3rd", "4th", "last")

# Invented words, free of the characters the peers give a meaning to in a text
# (remind's % and [, gcal's % and \, the quotes that cpp pairs for calendar).
WORDS = (
    "alder", "brook", "cinder", "dovetail", "ember", "fallow", "garnet", "hollow",
    "inkwell", "juniper", "kestrel", "lantern", "meadow", "nettle", "orchard",
    "pebble", "quarry", "rowan", "saffron", "thistle", "umber", "vellum", "willow",
    "yarrow", "zephyr", "anvil", "bellows", "carder", "drover", "elm", "ferry",
    "glazier", "harbour", "island", "joiner", "keel", "loom", "mill", "north",
    "oak", "pier", "quay", "reeve", "smithy", "tanner", "upland", "vale", "weir",
    "Otto", "Ada", "Bruno", "Clara", "Dmitri", "Edda", "Farid", "Greta", "Hugo",
    "Ilse", "Jonas", "Karin", "Lev", "Mira", "Nils", "Olga", "Pavel", "Rosa",
    "the", "of", "and", "at", "on", "in", "new", "old", "first", "last", "great",
    "opens", "founded", "married", "born", "crowned", "signed", "flooded", "built",
)

MONTH_LENGTHS = (31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)
MONTH_NAMES = ("Jan", "Feb", "Mar", "Apr", "May", "Jun",
               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")


def make_text(rng, shortest, longest):
    """A text of words, at least `shortest` characters, about `longest` at most."""
    target = rng.randint(shortest, longest)
    words = []
    length = -1
    while length < target:
        word = rng.choice(WORDS)
        words.append(word)
        length += len(word) + 1
    return " ".join(words)


def make_event(rng, month, day):
    """(kind, month, day, year, text): a birthday or an anniversary of that day."""
    kind = "B" if rng.random() < 0.4 else "S"
    year = rng.randint(1000, 2020)
    # Mostly everyday lengths, now and then a long one that wraps in the report.
    if rng.random() < 0.01:
        text = make_text(rng, 100, 220)
    else:
        text = make_text(rng, 12, 60)
    return kind, month, day, year, text


def other_days():
    """Every (month, day) of a leap year except the day the libraries are timed on."""
    return [(month, day)
            for month, length in enumerate(MONTH_LENGTHS, start=1)
            for day in range(1, length + 1)
            if (month, day) != (DAY_MONTH, DAY_DAY)]


def big_library(rng):
    """Yields ("comment", text) or ("event", event) for the 1,000,000 lines."""
    comment_count = BIG_LINES // BIG_COMMENT_EVERY
    event_count = BIG_LINES - comment_count
    # An exact count on the day, at random places, so every run prints the same.
    on_day = set(rng.sample(range(event_count), BIG_EVENTS_ON_DAY))
    days = other_days()
    event_index = 0
    for line in range(BIG_LINES):
        if line % BIG_COMMENT_EVERY == 0:
            yield "comment", f"section {line // BIG_COMMENT_EVERY + 1} of the town almanac"
            continue
        if event_index in on_day:
            month, day = DAY_MONTH, DAY_DAY
        else:
            month, day = rng.choice(days)
        event_index += 1
        yield "event", make_event(rng, month, day)


# One formatter per program: each writes the same event as that program expects
# it. tevo takes the year from its own column; the peers have no birth-year
# field that prints the year, so it leads their text instead.

def own_line(event):
    kind, month, day, year, text = event
    year_field = "    " if year is None else f"{year:04d}"
    return f"{kind}{month:02d}{day:02d}{year_field} {text}\n"


def gcal_line(event):
    _, month, day, year, text = event
    # Year 0000: the fixed date recurs every year, as tevo's events do.
    return f"0000{month:02d}{day:02d} {year} {text}\n"


def remind_line(event):
    _, month, day, year, text = event
    return f"REM {MONTH_NAMES[month - 1]} {day} MSG {year} {text}\n"


def calendar_line(event):
    _, month, day, year, text = event
    return f"{month:02d}/{day:02d}\t{year} {text}\n"


FORMATS = {
    "big.own": (own_line, lambda text: f"* {text}\n"),
    "big.gcal": (gcal_line, lambda text: f"; {text}\n"),
    "big.rem": (remind_line, lambda text: f"# {text}\n"),
    "big.calendar": (calendar_line, lambda text: f"/* {text} */\n"),
}


class LineWriter:
    """Collects lines and writes them in large pieces: a write per line is slow."""

    def __init__(self, path):
        self.file = open(path, "w", encoding="ascii", newline="\n")
        self.pending = []

    def write(self, line):
        self.pending.append(line)
        if len(self.pending) >= 65_536:
            self.flush()

    def flush(self):
        self.file.write("".join(self.pending))
        self.pending.clear()

    def close(self):
        self.flush()
        self.file.close()


def write_big_libraries(folder, rng):
    """The big library in tevo's format and in each peer's, from one pass of draws."""
    writers = {name: LineWriter(os.path.join(folder, name)) for name in FORMATS}
    try:
        for what, item in big_library(rng):
            for name, (event_format, comment_format) in FORMATS.items():
                line = event_format(item) if what == "event" else comment_format(item)
                writers[name].write(line)
    finally:
        for writer in writers.values():
            writer.close()


def write_continuation_library(path, count, rng):
    """One birthday on the day, then `count` lines that continue its text."""
    writer = LineWriter(path)
    writer.write(f"B{DAY_MONTH:02d}{DAY_DAY:02d}1929 {make_text(rng, 12, 40)}\n")
    for _ in range(count):
        writer.write(f"B{DAY_MONTH:02d}{DAY_DAY:02d}1929C{make_text(rng, 12, 40)}\n")
    writer.close()


def write_one_day_library(path, count, rng):
    """`count` events, every one on the day, in no order: the sort has work."""
    writer = LineWriter(path)
    for _ in range(count):
        writer.write(own_line(make_event(rng, DAY_MONTH, DAY_DAY)))
    writer.close()


def write_mixed_day_library(path, count, rng):
    """`count` events on the day, a share of them without a year, in no order."""
    writer = LineWriter(path)
    for _ in range(count):
        kind, month, day, year, text = make_event(rng, DAY_MONTH, DAY_DAY)
        if rng.random() < MIXED_YEARLESS_SHARE:
            year = None
        writer.write(own_line((kind, month, day, year, text)))
    writer.close()


def write_rule_library(path, count, rng):
    """`count` rule lines, of the forms in turn, with drawn days."""
    writer = LineWriter(path)
    for index in range(count):
        form = RULE_FORMS[index % len(RULE_FORMS)]
        when = form.format(
            d=rng.randint(1, 28), d19=rng.randint(1, 19), m=rng.randint(1, 12),
            hm=rng.choice(HEBREW_MONTHS), y=rng.randint(1900, 2000), o=rng.randint(-60, 60),
            w=rng.choice(WEEKDAYS), n=rng.choice(ORDINALS), mn=MONTH_NAMES[rng.randint(0, 11)],
            t=15 * rng.randint(0, 23))
        kind = rng.choice("BSR")
        writer.write(f"={kind} {when}: {make_text(rng, 12, 60)}\n")
    writer.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", help="where to write the libraries (created if missing)")
    folder = parser.parse_args().folder
    os.makedirs(folder, exist_ok=True)

    # A generator of its own for each file, so that one file's draws never
    # shift another's.
    write_big_libraries(folder, random.Random(SEED))
    for offset, (name, count) in enumerate(CONTINUATION_COUNTS.items(), start=1):
        write_continuation_library(os.path.join(folder, name), count,
                                   random.Random(SEED + offset))
    for offset, (name, count) in enumerate(ONE_DAY_COUNTS.items(), start=10):
        write_one_day_library(os.path.join(folder, name), count,
                              random.Random(SEED + offset))
    write_mixed_day_library(os.path.join(folder, MIXED_DAY_FILE), MIXED_DAY_COUNT,
                            random.Random(SEED + 30))

    for offset, (name, count) in enumerate(RULE_LINES.items(), start=20):
        write_rule_library(os.path.join(folder, name), count, random.Random(SEED + offset))

    names = list(FORMATS) + list(CONTINUATION_COUNTS) + list(ONE_DAY_COUNTS) + [MIXED_DAY_FILE]
    names += list(RULE_LINES)
    for name in names:
        size = os.path.getsize(os.path.join(folder, name))
        print(f"{name:15} {size / 1e6:7.1f} MB", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
