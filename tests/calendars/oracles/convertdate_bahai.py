"""Prints convertdate's Naw-Ruz, by its Tehran-sunset rule, of the Badi' years
FIRST to LAST as "year sdn", one a line.
Run as: python3 convertdate_bahai.py FIRST LAST"""
import sys

from convertdate import bahai


def main():
    first, last = (int(word) for word in sys.argv[1:3])
    out = ["%d %d" % (year, int(bahai.to_jd(year, 1, 1) + 0.5)) for year in range(first, last + 1)]
    sys.stdout.write("\n".join(out) + "\n")


main()
