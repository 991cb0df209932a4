#!/usr/bin/python3
"""The birthdays and anniversaries of a vCard file as python3-vobject reads it.

Usage: vobject_dates.py FILE. Prints one line a usable date, in the order of
the cards: kind (B or S), month, day, year (0 for none) and the name, separated
by "|". The dates are read here on their own terms, not by the program's rules.
"""
import calendar
import re
import sys

import vobject

DATE = re.compile(r"^(?:(\d{4})-?|--)(\d\d)-?(\d\d)$")


def day_of(prop):
    if prop.params.get("VALUE", [""])[0].lower() == "text":
        return None
    value = prop.value.strip().split("T")[0].split("t")[0]
    match = DATE.match(value)
    if not match or (match.group(1) is None and not value.startswith("--")):
        return None
    year = int(match.group(1) or 0)
    month, day = int(match.group(2)), int(match.group(3))
    omitted = prop.params.get("X-APPLE-OMIT-YEAR", [""])[0]
    if omitted.isdigit() and int(omitted) == year:
        year = 0
    if not 1 <= month <= 12:
        return None
    # Year 0 reads as a leap year: 29 February without a year is a day.
    if not 1 <= day <= calendar.monthrange(year or 2000, month)[1]:
        return None
    return month, day, year


def name_of(card):
    if "fn" in card.contents and card.fn.value.strip():
        return " ".join(card.fn.value.replace("\n", " ").split())
    if "n" in card.contents:
        n = card.n.value
        return " ".join(w for w in (n.given, n.additional, n.family) if w)
    return ""


def main():
    with open(sys.argv[1], encoding="utf-8", newline="") as f:
        text = f.read()
    for card in vobject.readComponents(text):
        name = name_of(card)
        if not name:
            continue
        for key, kind in (("bday", "B"), ("anniversary", "S"), ("x-anniversary", "S")):
            props = card.contents.get(key, [])
            day = day_of(props[0]) if props else None
            if day:
                print("%s|%d|%d|%d|%s" % (kind, day[0], day[1], day[2], name))


main()
