"""Prints the days hebcal gives some Jewish holidays and fasts in the Gregorian
years FIRST to LAST, one a line: "index sdn", index the holiday's place in
HOLIDAYS below, sdn the serial day number of its day. hebcal is run once a year
(its diaspora calendar, as it gives by default); a fast it postpones from the
Sabbath ("(observed)") is given on the day it is kept. Where a name stands on two days
running (Rosh Chodesh of a month after a month of 30 days), the first is given.
Run as: python3 hebcal_table.py HEBCAL FIRST LAST."""
import datetime
import subprocess
import sys

HOLIDAYS = [
    "Rosh Hashana", "Yom Kippur", "Sukkot I", "Shmini Atzeret", "Simchat Torah",
    "Chanukah: 1 Candle", "Tu BiShvat", "Purim", "Pesach I", "Shavuot I", "Tish'a B'Av",
    "Tzom Gedaliah", "Ta'anit Esther", "Tzom Tammuz", "Asara B'Tevet", "Chanukah: 8th Day",
    "Lag BaOmer", "Rosh Chodesh Kislev", "Rosh Chodesh Tevet",
]
ORDINAL_OF_SDN = 1721425


def index_of(name):
    name = name.replace(" (observed)", "")
    if name.startswith("Rosh Hashana ") and name[len("Rosh Hashana "):].isdigit():
        return 0
    return HOLIDAYS.index(name) if name in HOLIDAYS else None


def main():
    hebcal, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    out = []
    last_day = {}
    for year in range(first, last + 1):
        lines = subprocess.run([hebcal, str(year)], capture_output=True, text=True,
                               check=True).stdout.splitlines()
        for line in lines:
            date, _, name = line.partition(" ")
            index = index_of(name)
            if index is None:
                continue
            month, day, year_of = (int(part) for part in date.split("/"))
            sdn = datetime.date(year_of, month, day).toordinal() + ORDINAL_OF_SDN
            if last_day.get(index) != sdn - 1:
                out.append("%d %d" % (index, sdn))
            last_day[index] = sdn
    sys.stdout.write("\n".join(out) + "\n")


main()
