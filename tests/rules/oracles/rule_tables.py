"""Prints the days of feasts and rules by independent references, one a line,
each day as a serial day number (the Julian Day Number of its noon):
    easter FIRST LAST      -> "year western orthodox": python3-dateutil's Easter
                              (the Orthodox one on its Gregorian day), years FIRST
                              to LAST
    weekdays FIRST LAST    -> "year month weekday nth sdn" for every weekday (0
                              Sunday), its 1st to 5th in each month (nth 1 to 5)
                              and its last (nth -1), by Python's calendar module
    islamic FIRST LAST     -> "year month day sdn" for the days of rules.txt's
                              Islamic dates in the years AH FIRST to LAST, by
                              python3-convertdate (tabular; day 30 of a month of 29
                              counts on to the next day)
    persian FIRST LAST     -> "year month day sdn" likewise for the Persian years
    holidays FIRST LAST    -> "country sdn" for the days off of the public holidays
                              of the United States (1) and of England and Wales
                              (2) by python3-holidays: a holiday on a weekend
                              gives way to its observed or substitute day; the
                              changes made after the package's release are added
Run as: python3 rule_tables.py WHAT FIRST LAST."""
import calendar
import datetime
import sys

ORDINAL_OF_SDN = 1721425  # date.toordinal() + this is the serial day number


def sdn(date):
    return date.toordinal() + ORDINAL_OF_SDN


def easter(first, last):
    from dateutil import easter as computus
    for year in range(first, last + 1):
        western = computus.easter(year, computus.EASTER_WESTERN)
        orthodox = computus.easter(year, computus.EASTER_ORTHODOX)
        yield "%d %d %d" % (year, sdn(western), sdn(orthodox))


def weekdays(first, last):
    for year in range(first, last + 1):
        for month in range(1, 13):
            weeks = calendar.monthcalendar(year, month)
            for weekday in range(7):
                column = (weekday - 1) % 7  # the module's weeks start on Monday
                days = [week[column] for week in weeks if week[column] != 0]
                for nth, day in enumerate(days, 1):
                    yield "%d %d %d %d %d" % (year, month, weekday, nth,
                                              sdn(datetime.date(year, month, day)))
                yield "%d %d %d -1 %d" % (year, month, weekday,
                                          sdn(datetime.date(year, month, days[-1])))


ISLAMIC_DATES = [(1, 1), (1, 10), (3, 12), (9, 1), (10, 1), (12, 10), (12, 30), (1, 30)]
PERSIAN_DATES = [(1, 1), (1, 13), (9, 30), (12, 30), (6, 31)]


def calendar_dates(module, dates, first, last):
    for year in range(first, last + 1):
        for month, day in dates:
            jd = module.to_jd(year, month, day)
            yield "%d %d %d %d" % (year, month, day, int(jd + 0.5))


# Changes to the holidays made after python3-holidays 0.10.1 was written, and
# its one known slip (the spring bank holiday of 2002 moved to 4 June):
# Juneteenth, a federal holiday from 2021, is observed as the others are; the
# spring bank holiday of 2022 moved to 2 June, with the Platinum Jubilee on
# 3 June and the state funeral of Elizabeth II on 19 September; the coronation
# of Charles III on 8 May 2023.
GB_DROPPED = [datetime.date(2002, 5, 27), datetime.date(2022, 5, 30)]
GB_ADDED = [datetime.date(2002, 6, 4), datetime.date(2022, 6, 2), datetime.date(2022, 6, 3),
            datetime.date(2022, 9, 19), datetime.date(2023, 5, 8)]
SATURDAY, SUNDAY = 5, 6


def observed(date):
    if date.weekday() == SATURDAY:
        return date - datetime.timedelta(days=1)
    if date.weekday() == SUNDAY:
        return date + datetime.timedelta(days=1)
    return date


def public_holidays(first, last):
    import holidays
    us = set(holidays.US(years=range(first, last + 1)))
    us |= {observed(datetime.date(year, 6, 19)) for year in range(max(first, 2021), last + 1)}
    gb = set(holidays.England(years=range(first, last + 1)))
    gb = (gb - set(GB_DROPPED)) | {d for d in GB_ADDED if first <= d.year <= last}
    for country, days in ((1, us), (2, gb)):
        for date in sorted(days):
            if date.weekday() < SATURDAY:
                yield "%d %d" % (country, sdn(date))


def main():
    what, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    if what == "easter":
        lines = easter(first, last)
    elif what == "weekdays":
        lines = weekdays(first, last)
    elif what == "islamic":
        from convertdate import islamic
        lines = calendar_dates(islamic, ISLAMIC_DATES, first, last)
    elif what == "persian":
        from convertdate import persian
        lines = calendar_dates(persian, PERSIAN_DATES, first, last)
    else:
        lines = public_holidays(first, last)
    sys.stdout.write("\n".join(lines) + "\n")


main()
