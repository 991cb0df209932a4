"""Prints moments computed by python3-ephem, as Julian Dates in UT, one a line:
    phases FIRST LAST      -> "phase jd" for every principal phase of the Moon in
                              the Gregorian years FIRST to LAST (phase 0 new moon,
                              1 first quarter, 2 full moon, 3 last quarter)
    terms FIRST LAST STEP  -> "degrees jd" for the moments the Sun's apparent
                              longitude is a multiple of STEP degrees, in those years
    equinoxes FIRST LAST   -> "year jd" for the March equinox of each year
    lit FIRST LAST STEP    -> "jd fraction" for the Moon's illuminated fraction at
                              every STEP-th day from Julian Date FIRST to LAST
    nowruz FIRST LAST      -> "year sdn minutes" for the Persian years FIRST to LAST:
                              1 Farvardin by the noon rule at 52.5 E, and how many
                              whole minutes the equinox falls from that noon
    nawruz FIRST LAST      -> "year sdn minutes" for the Badi' years FIRST to LAST:
                              Naw-Ruz by the Tehran-sunset rule, and how many whole minutes
                              the equinox falls from that sunset
    suns FIRST LAST STEP LAT LON...
                           -> "place sdn transit rise set" for every STEP-th serial day
                              number from FIRST to LAST and each place (latitude and
                              longitude in hundredths of a degree, north and east
                              positive; places numbered from 0): the Sun's transit
                              nearest noon UT less the longitude's hours, the rising
                              before it and the setting after it within half a day,
                              the upper limb at the horizon with the standard
                              refraction (34'); 0 for a crossing where the Sun stays
                              up, -1 where it stays down, -2 where ephem's search
                              did not end within 0.2 s
    newmoons SDN...        -> "sdn minutes" for the new moon nearest each serial day
                              number: the civil day at 120 E (UT + 8) it falls on,
                              and the whole minutes from it to the nearer midnight"""
import math
import signal
import sys

import ephem

JD_OF_EPHEM_ZERO = 2415020.0  # ephem counts days from 31 December 1899, 12:00


def jd(date):
    return float(date) + JD_OF_EPHEM_ZERO


def phases(first, last):
    finders = [ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
               ephem.next_last_quarter_moon]
    end = ephem.Date("%d/1/1" % (last + 1))
    for phase, finder in enumerate(finders):
        moment = ephem.Date("%d/1/1" % first)
        while True:
            moment = finder(moment)
            if moment >= end:
                break
            yield "%d %.8f" % (phase, jd(moment))
            moment = ephem.Date(moment + 1)


def apparent_longitude(date):
    sun = ephem.Sun(date)
    where = ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=date), epoch=date)
    return math.degrees(float(where.lon))


def terms(first, last, step):
    end = ephem.Date("%d/1/1" % (last + 1))
    moment = ephem.Date("%d/1/1" % first)
    target = (math.floor(apparent_longitude(moment) / step) + 1) * step
    while True:
        goal = target % 360

        def offset(date):
            return (apparent_longitude(date) - goal + 180) % 360 - 180

        guess = ephem.Date(moment + offset(moment) / -0.9856 % 365.2422)
        found = ephem.newton(offset, guess, guess + 0.1)
        if found >= end:
            break
        yield "%d %.8f" % (goal, jd(found))
        moment = ephem.Date(found + 1)
        target += step


def equinoxes(first, last):
    for year in range(first, last + 1):
        yield "%d %.8f" % (year, jd(ephem.next_vernal_equinox("%d/1/1" % year)))


def lit(first, last, step):
    day = first
    while day <= last:
        yield "%.8f %.8f" % (day, ephem.Moon(ephem.Date(day - JD_OF_EPHEM_ZERO)).moon_phase)
        day += step


def nowruz(first, last):
    for year in range(first, last + 1):
        local = jd(ephem.next_vernal_equinox("%d/1/1" % (year + 621))) + 3.5 / 24
        day = math.floor(local) + 1
        minutes = abs(local - round(local)) * 1440  # from the nearest noon
        yield "%d %d %d" % (year, day, minutes)


TEHRAN = ("35.6892", "51.3890")


def nawruz(first, last):
    for year in range(first, last + 1):
        equinox = ephem.next_vernal_equinox("%d/1/1" % (year + 1843))
        tehran = ephem.Observer()
        tehran.lat, tehran.lon = TEHRAN
        tehran.pressure = 0
        tehran.horizon = "-0:50"  # the upper limb, with the standard refraction
        tehran.date = equinox
        after = tehran.next_setting(ephem.Sun())
        before = tehran.previous_setting(ephem.Sun())
        # the civil day in Tehran that ends at the first sunset after the equinox
        day = math.floor(jd(after) + 3.5 / 24 + 0.5)
        minutes = min(float(after) - float(equinox), float(equinox) - float(before)) * 1440
        yield "%d %d %d" % (year, day, minutes)


class TooLong(Exception):
    pass


def too_long(signum, frame):
    raise TooLong()


def crossing(observer, sun, transit, find):
    """The crossing `find` gives from the transit, or 0 or -1 when within half a
    day there is none: the Sun stays as it is at the transit, up or down; -2 when
    ephem's search does not end (it may not, near the poles)."""
    observer.date = transit
    signal.signal(signal.SIGALRM, too_long)
    signal.setitimer(signal.ITIMER_REAL, 0.2)
    try:
        moment = float(find(sun))
        if abs(moment - float(transit)) < 0.5:
            return jd(moment)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        pass
    except TooLong:
        return -2
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
    observer.date = transit
    sun.compute(observer)
    return 0 if sun.alt + sun.radius > observer.horizon else -1


def suns(first, last, step, *places):
    sun = ephem.Sun()
    for place in range(len(places) // 2):
        latitude, longitude = places[2 * place] / 100, places[2 * place + 1] / 100
        observer = ephem.Observer()
        observer.lat, observer.lon = str(latitude), str(longitude)
        observer.pressure = 0  # the refraction is in the horizon's depth
        observer.horizon = "-0:34"
        for sdn in range(first, last + 1, step):
            observer.date = sdn - longitude / 360 - JD_OF_EPHEM_ZERO - 0.5
            transit = observer.next_transit(sun)
            rise = crossing(observer, sun, transit, observer.previous_rising)
            setting = crossing(observer, sun, transit, observer.next_setting)
            yield "%d %d %.8f %.8f %.8f" % (place, sdn, jd(transit), rise, setting)


def newmoons(*days):
    for sdn in days:
        middle = ephem.Date(sdn - JD_OF_EPHEM_ZERO)
        after = ephem.next_new_moon(middle)
        before = ephem.previous_new_moon(middle)
        moon = after if after - middle < middle - before else before
        local = jd(moon) + 8 / 24.0 + 0.5
        minutes = min(local - math.floor(local), math.ceil(local) - local) * 1440
        yield "%d %d" % (math.floor(local), minutes)


def main():
    kind = sys.argv[1]
    numbers = [int(word) for word in sys.argv[2:]]
    table = {"phases": phases, "terms": terms, "equinoxes": equinoxes, "lit": lit,
             "nowruz": nowruz, "nawruz": nawruz, "suns": suns, "newmoons": newmoons}[kind]
    sys.stdout.write("\n".join(table(*numbers)) + "\n")


main()
