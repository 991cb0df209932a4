// The Sun and the Moon for the calendars that follow them: the Sun's apparent
// longitude and the moments it reaches a given one (equinoxes, solstices, the
// solar terms), the true new moons, quarters and full moons, and the Moon's
// illuminated fraction. Times are Julian Dates: days from noon of serial day 0,
// in Universal Time (UT) unless named TT (Terrestrial Time, the uniform time the
// theories run in).
//
// Method (J. Meeus, Astronomical Algorithms, 2nd ed.):
// - the Sun: the Earth's heliocentric longitude by the VSOP87 series as Meeus
//   abridges them (the terms of his Appendix III kept in full), turned to the FK5
//   frame, with the nutation in longitude by the four main terms and the annual
//   aberration; a given longitude is found by iterating on the Sun's mean motion;
// - the Moon's phases: the mean phase and the periodic and planetary corrections
//   of his chapter 49, every term kept;
// - the illuminated fraction from the phase angle of the Moon's mean elements with
//   their six largest terms (his chapter 48, low accuracy);
// - sunrise and sunset from the Sun's apparent position, the true obliquity and
//   the apparent sidereal time (his chapters 12, 13, 15 and 22), the upper limb
//   at the horizon with the standard refraction of 34', found by iterating on
//   the hour angle; to within a minute up to 66 degrees of latitude;
// - TT - UT (Delta T) by the polynomials of Espenak and Meeus (2006): observed
//   values through 2005, extrapolated after.
//
// Accuracy, held by the tests against python3-ephem (an independent theory):
// the Sun's longitude to about 1 arc second for the years 1000 to 3000 (half a
// minute of time in the moment of an equinox or solar term), the phases of the
// Moon to within a minute for 1900 to 2100; the illuminated fraction to 0.5 %.
// Outside those years the theories lose precision slowly and Delta T grows
// uncertain (by minutes before 1600 and after 2100). Domain of every routine:
// Julian Dates of the years -4000 to 8000; the calendars built on them keep to
// the narrower ranges their headers give.
#pragma once

#include <cstdint>
#include <optional>

// The Gregorian years for which the calendars built on this module reckon: the
// tests hold the theories to the references over them.
inline constexpr std::int64_t first_astronomical_year = 1000;
inline constexpr std::int64_t last_astronomical_year = 2800;

// The principal phases, in quarters of a lunation from the new moon.
enum class MoonPhase { new_moon = 0, first_quarter = 1, full_moon = 2, last_quarter = 3 };

// TT - UT in seconds for a moment of the (fractional, astronomical) year `year`.
double delta_t_seconds(double year);

// Julian Date in UT of the Julian Date `tt` in TT, and back.
double ut_from_tt(double tt);
double tt_from_ut(double ut);

// The Sun's apparent geocentric longitude, in degrees [0, 360), at `tt`.
double solar_longitude(double tt);

// The moment (TT) at which the Sun's apparent longitude is `degrees` [0, 360),
// nearest to `tt_estimate` (within about 150 days of it).
double solar_longitude_moment(double degrees, double tt_estimate);

// The moment (UT) of the March equinox, the Sun at apparent longitude 0, of the
// (astronomical) Gregorian year `year`.
double march_equinox(std::int64_t year);

// The moment (UT) of sunset, the Sun's upper limb at the horizon with the standard
// refraction, on the civil day around serial day number `sdn` at `latitude` and
// `longitude` (degrees, north and east positive; latitudes within 60 degrees).
double sunset(std::int64_t sdn, double latitude, double longitude);

// One course of the Sun over a place: its transit (UT), whether the Sun is up
// then, the sunrise before it and the sunset after it, each within half a day of
// the transit, as `sunset` defines them (the Sun's parallax counted). Where the
// Sun does not cross the horizon on one side of the transit that moment is
// absent, and the Sun stays there as it is at the transit.
struct SunDay {
    double transit;
    bool up;
    std::optional<double> rise;
    std::optional<double> set;
};

// The course of the Sun whose transit is nearest `ut` (UT), at `latitude` [-90, 90]
// and `longitude` (degrees, north and east positive).
SunDay sun_day(double ut, double latitude, double longitude);

// The moment (TT) of the principal phase `phase` of lunation `lunation`, counted
// from the new moon of 6 January 2000 (lunation 0); negative before it.
double moon_phase_moment(long lunation, MoonPhase phase);

// The lunation whose new moon is the last at or before `tt` (TT).
long lunation_at(double tt);

// The fraction [0, 1] of the Moon's disk lit by the Sun at `tt` (TT).
double moon_illuminated_fraction(double tt);

// Whether the Moon waxes at `tt` (TT): from a new moon to the next full moon, by
// the moments of the phases (so that the word agrees with the phases' times, not
// with the lower accuracy of the fraction lit).
bool moon_waxing(double tt);
