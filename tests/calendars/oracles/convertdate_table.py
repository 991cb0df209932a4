"""Prints convertdate's Islamic, Coptic, Ethiopian and ISO week dates of every
STEP-th day from serial day number FIRST to LAST, one day a line:
    sdn islamic-y m d coptic-y m d ethiopian-y m d iso-year week day
convertdate has no Ethiopian module: the Ethiopian date is its Coptic date,
counted proleptically, with the year moved by the 276 years between the two eras.
Run as: python3 convertdate_table.py FIRST LAST STEP (Gregorian years from 1 on)."""
import sys

import datetime

from convertdate import coptic, gregorian, islamic


def main():
    first, last, step = (int(word) for word in sys.argv[1:4])
    out = []
    for sdn in range(first, last + 1, step):
        # A serial day number names the day whose noon is that Julian Date; the
        # library's routines take the midnight that begins it.
        year, month, day = gregorian.from_jd(sdn - 0.5)
        i = islamic.from_gregorian(year, month, day) if sdn >= 1948440 else (0, 0, 0)
        c = coptic.from_gregorian(year, month, day) if sdn >= 1825030 else (0, 0, 0)
        cy, cm, cd = coptic.from_jd(sdn - 0.5)
        e = (cy + 276, cm, cd) if sdn >= 1724221 else (0, 0, 0)
        w = datetime.date(year, month, day).isocalendar()
        dates = tuple(i) + tuple(c) + tuple(e) + tuple(w)
        out.append(" ".join(str(number) for number in (sdn,) + dates))
    sys.stdout.write("\n".join(out) + "\n")


main()
