#include "calendars/astronomy.h"

#include "calendars/astronomy_terms.h"
#include "dates/civil.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <span>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;
constexpr double arcsecond = degree / 3600.0;
constexpr double full_circle = 360.0;
constexpr double j2000 = 2451545.0;          // 1 January 2000, 12:00 TT
constexpr double days_per_century = 36525.0; // Julian centuries
constexpr double days_per_millennium = 365250.0;
constexpr double seconds_per_day = 86400.0;
constexpr double days_per_year = 365.25;
constexpr double year_2000 = 2000.0;

// std::fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -30
// stays -30 after fmod and becomes 330.
double normalized_degrees(double angle) {
    const double reduced = std::fmod(angle, full_circle);
    return reduced < 0 ? reduced + full_circle : reduced; // [0, 360)
}

double sin_deg(double angle) {
    return std::sin(angle * degree);
}

double cos_deg(double angle) {
    return std::cos(angle * degree);
}

// The unit of the series' amplitudes (calendars/astronomy_terms.h).
constexpr double vsop_unit = 1e-8;

double vsop_sum(std::span<const VsopTerm> series, double tau) {
    double sum = 0;
    for (const VsopTerm& term : series) {
        sum += term.amplitude * std::cos(term.phase + term.frequency * tau);
    }
    return sum;
}

// The FK5 frame differs from VSOP87's dynamical one by -0.09033" in longitude.
constexpr double fk5_offset_arcsec = -0.09033;
// The annual aberration, 20.4898" at 1 AU.
constexpr double aberration_arcsec = 20.4898;

// Nutation in longitude and in obliquity, in arc seconds, to about 0.5": the
// Moon's ascending node and the mean longitudes of the Sun and the Moon.
struct Nutation {
    double longitude;
    double obliquity;
};

Nutation nutation(double centuries) {
    const double node = 125.04452 - 1934.136261 * centuries;
    const double sun = 280.4665 + 36000.7698 * centuries;
    const double moon = 218.3165 + 481267.8813 * centuries;
    return {-17.20 * sin_deg(node) - 1.32 * sin_deg(2 * sun) - 0.23 * sin_deg(2 * moon) +
                0.21 * sin_deg(2 * node),
            9.20 * cos_deg(node) + 0.57 * cos_deg(2 * sun) + 0.10 * cos_deg(2 * moon) -
                0.09 * cos_deg(2 * node)};
}

// The Sun's apparent geocentric longitude (degrees [0, 360)) and its distance
// (AU) at `tt`.
struct SunEcliptic {
    double longitude;
    double distance;
};

SunEcliptic sun_ecliptic(double tt) {
    const double tau = (tt - j2000) / days_per_millennium;
    const double earth =
        (vsop_sum(earth_l0, tau) +
         tau * (vsop_sum(earth_l1, tau) +
                tau * (vsop_sum(earth_l2, tau) +
                       tau * (vsop_sum(earth_l3, tau) +
                              tau * (vsop_sum(earth_l4, tau) + tau * vsop_sum(earth_l5, tau)))))) *
        vsop_unit; // radians
    const double distance = (vsop_sum(earth_r0, tau) + tau * vsop_sum(earth_r1, tau)) * vsop_unit;
    const double centuries = (tt - j2000) / days_per_century;
    const double geometric = earth / degree + full_circle / 2; // the Sun seen from the Earth
    const double corrections = fk5_offset_arcsec + nutation(centuries).longitude -
                               aberration_arcsec / distance; // arc seconds
    return {normalized_degrees(geometric + corrections * arcsecond / degree), distance};
}

// Horner's scheme from the highest power down; unused high coefficients are zero and leave the sum
// at 0 until the first real one. With {-20, 0, 32} and x = 2 the sum goes 32, 64, 108.
double polynomial(const double (&coefficients)[8], double x) {
    double sum = 0;
    for (auto c = std::rbegin(coefficients); c != std::rend(coefficients); ++c) {
        sum = sum * x + *c;
    }
    return sum;
}

// After 2050: the long-term parabola, joined to the observed trend until 2150.
double delta_t_after_2050(double year) {
    const double u = (year - 1820) / 100;
    // At 2050 u is 2.3, so the parabola gives 149.28 s; the join takes off 0.5628 * 100 = 56.28 s
    // and leaves 93.0 s, which matches the end of the last table row. At 2150 the deduction
    // reaches zero, so neither border shows a jump.
    const double parabola = -20 + 32 * u * u;
    constexpr double join_end = 2150;
    constexpr double join_rate = 0.5628;
    return year < join_end ? parabola - join_rate * (join_end - year) : parabola;
}

// Julian Date of the year as a number: 2000.0 is J2000.
double year_of(double jd) {
    // A linear scale of 365.25-day years, not a calendar lookup; it can differ slightly from the
    // civil year, which matters little to the slowly changing Delta T.
    return year_2000 + (jd - j2000) / days_per_year;
}

// The mean synodic month, and the Sun's mean motion in days per radian of longitude.
constexpr double synodic_month = 29.530588861;
// About 58.13 days: the factor that turns an error in longitude into a step in time.
constexpr double days_per_radian = 365.2422 / (2 * pi);
// Lunation 0 of the phases: its mean new moon, 6 January 2000.
constexpr double lunation_0 = 2451550.09766;
// Equal to 36525 / 29.530588861, so a lunation count divided by it gives Julian centuries.
constexpr double lunations_per_century = 1236.85;

// The term in the Moon's ascending node, the same for every phase.
constexpr double node_term = -0.00017;

// Degrees per T squared, applied to the first row of planetary_terms only, so that row must stay
// first.
constexpr double first_planetary_t2 = -0.009173;

double phase_sum(std::span<const PhaseTerm> terms, double e, double m, double m_moon, double f) {
    double sum = 0;
    for (const PhaseTerm& term : terms) {
        const double factor = term.e_power == 0 ? 1 : term.e_power == 1 ? e : e * e;
        sum += term.coefficient * factor * sin_deg(term.m * m + term.m_moon * m_moon + term.f * f);
    }
    return sum;
}

} // namespace

// Scans for the first stretch whose end lies beyond the year; a year equal to a bound belongs to
// the next row, and 2050 itself goes to the long-term formula.
double delta_t_seconds(double year) {
    for (const DeltaTStretch& stretch : delta_t_stretches) {
        if (year < stretch.until) {
            return polynomial(stretch.coefficients, (year - stretch.origin) / stretch.scale);
        }
    }
    return delta_t_after_2050(year);
}

double ut_from_tt(double tt) {
    return tt - delta_t_seconds(year_of(tt)) / seconds_per_day;
}

double tt_from_ut(double ut) {
    return ut + delta_t_seconds(year_of(ut)) / seconds_per_day;
}

double solar_longitude(double tt) {
    return sun_ecliptic(tt).longitude;
}

// Steps towards the target at the Sun's mean speed until the step is negligible. The true speed
// varies by a few percent, so each step leaves a small fraction of the error and a handful of
// steps suffice. The step limit guarantees an end; the last value is returned even if the
// tolerance was not met.
double solar_longitude_moment(double degrees, double tt_estimate) {
    constexpr int most_steps = 20;
    constexpr double close_enough = 1e-7; // days, under 0.01 s
    double tt = tt_estimate;
    for (int step = 0; step < most_steps; ++step) {
        // The sine removes the jump at 360: for target 0 and a Sun at 359 degrees it is sin(1
        // degree), a step of about 1.01 days forward, not 359 degrees back. It also vanishes half
        // a turn from the target, which is why the estimate must lie well within half a year.
        const double correction =
            days_per_radian * std::sin((degrees - solar_longitude(tt)) * degree);
        tt += correction;
        if (std::fabs(correction) < close_enough) {
            break;
        }
    }
    return tt;
}

double march_equinox(std::int64_t year) {
    constexpr std::int32_t march = 3;
    constexpr std::int32_t usual_day = 20; // the equinox falls on 19 to 21 March
    // A whole serial day number is noon of that day. It is used as TT without conversion, since it
    // only starts the search.
    const double estimate = static_cast<double>(sdn_from_civil(year, march, usual_day));
    return ut_from_tt(solar_longitude_moment(0, estimate));
}

namespace {

constexpr double sidereal_rate = 360.98564736629; // degrees of Earth rotation a day

// The Sun in the sky at `ut`: its apparent right ascension and declination, the
// apparent sidereal time at Greenwich and the Sun's semidiameter, in degrees.
struct SunSky {
    double right_ascension;
    double declination;
    double sidereal_time;
    double semidiameter;
    double parallax; // the horizontal parallax
};

SunSky sun_sky(double ut) {
    constexpr double sidereal_at_j2000 = 280.46061837;
    constexpr double sidereal_t2 = 0.000387933;
    constexpr double obliquity_at_j2000 = 23.4392911;
    constexpr double obliquity_rate = -0.0130042; // a century
    constexpr double semidiameter_at_1_au = 959.63 * arcsecond / degree;
    constexpr double parallax_at_1_au = 8.794 * arcsecond / degree;
    const double tt = tt_from_ut(ut);
    const double centuries = (tt - j2000) / days_per_century;
    const Nutation n = nutation(centuries);
    const double obliquity =
        obliquity_at_j2000 + obliquity_rate * centuries + n.obliquity * arcsecond / degree;
    const SunEcliptic sun = sun_ecliptic(tt);
    const double ut_centuries = (ut - j2000) / days_per_century;
    return {
        std::atan2(cos_deg(obliquity) * sin_deg(sun.longitude), cos_deg(sun.longitude)) / degree,
        std::asin(sin_deg(obliquity) * sin_deg(sun.longitude)) / degree,
        sidereal_at_j2000 + sidereal_rate * (ut - j2000) +
            sidereal_t2 * ut_centuries * ut_centuries +
            n.longitude * cos_deg(obliquity) * arcsecond / degree,
        semidiameter_at_1_au / sun.distance,
        parallax_at_1_au / sun.distance,
    };
}

// The Sun's hour angle at `longitude`, in degrees.
double hour_angle(const SunSky& sky, double longitude) {
    return sky.sidereal_time + longitude - sky.right_ascension;
}

// Moments are found to this, in days (under 0.1 s).
constexpr double close_enough = 1e-6;
constexpr int most_steps = 10;

// The moment (UT) of the Sun's transit nearest `ut` at `longitude`.
double transit_near(double ut, double longitude) {
    for (int step = 0; step < most_steps; ++step) {
        const double change =
            -std::remainder(hour_angle(sun_sky(ut), longitude), full_circle) / sidereal_rate;
        ut += change;
        if (std::fabs(change) < close_enough) {
            break;
        }
    }
    return ut;
}

// The moment (UT) after or before the transit `transit` when the Sun's upper limb
// reaches the horizon, with the standard refraction, rising (`side` -1) or setting
// (+1); none when the Sun does not reach it at that side of its course. Where the
// Sun stays below the horizon at its highest, the transit, there is none; where it
// stays above at the transit's declination, the Sun is looked at again at its
// lowest, half a day away, whose declination may let it reach the horizon.
std::optional<double> horizon_moment(double transit, double latitude, double longitude, int side) {
    constexpr double refraction = 34.0 / 60; // degrees, at the horizon
    double ut = transit;
    bool looked_at_lowest = false;
    for (int step = 0; step < most_steps; ++step) {
        const SunSky sky = sun_sky(ut);
        // The Sun's centre, as seen from the Earth's surface.
        const double altitude = sky.parallax - refraction - sky.semidiameter;
        const double cos_hour_angle =
            (sin_deg(altitude) - sin_deg(latitude) * sin_deg(sky.declination)) /
            (cos_deg(latitude) * cos_deg(sky.declination));
        if (!(cos_hour_angle <= 1) || (cos_hour_angle < -1 && looked_at_lowest)) {
            return std::nullopt;
        }
        const double now = std::remainder(hour_angle(sky, longitude), full_circle); // [-180, 180]
        double change = 0;
        if (cos_hour_angle < -1) {
            looked_at_lowest = true;
            change = (side * full_circle / 2 - now) / sidereal_rate;
        } else {
            const double wanted = side * std::acos(cos_hour_angle) / degree;
            change = std::remainder(wanted - now, full_circle) / sidereal_rate;
        }
        ut += change;
        if (std::fabs(change) < close_enough) {
            break;
        }
    }
    return ut;
}

// Whether the Sun's upper limb stands above the horizon at `ut`.
bool sun_up(double ut, double latitude, double longitude) {
    constexpr double refraction = 34.0 / 60;
    const SunSky sky = sun_sky(ut);
    const double altitude = sky.parallax - refraction - sky.semidiameter;
    const double sin_height =
        sin_deg(latitude) * sin_deg(sky.declination) +
        cos_deg(latitude) * cos_deg(sky.declination) * cos_deg(hour_angle(sky, longitude));
    return sin_height > sin_deg(altitude);
}

constexpr int rising = -1;
constexpr int setting = 1;

} // namespace

double sunset(std::int64_t sdn, double latitude, double longitude) {
    // The transit nearest the place's mean noon of the day.
    const double transit =
        transit_near(static_cast<double>(sdn) - longitude / full_circle, longitude);
    return horizon_moment(transit, latitude, longitude, setting).value_or(transit);
}

SunDay sun_day(double ut, double latitude, double longitude) {
    SunDay day{};
    day.transit = transit_near(ut, longitude);
    day.up = sun_up(day.transit, latitude, longitude);
    day.rise = horizon_moment(day.transit, latitude, longitude, rising);
    day.set = horizon_moment(day.transit, latitude, longitude, setting);
    // A crossing half a day or more from the transit belongs to another one.
    constexpr double half_day = 0.5;
    if (day.rise && day.transit - *day.rise >= half_day) {
        day.rise.reset();
    }
    if (day.set && *day.set - day.transit >= half_day) {
        day.set.reset();
    }
    return day;
}

double moon_phase_moment(long lunation, MoonPhase phase) {
    const double k = static_cast<double>(lunation) + static_cast<int>(phase) / 4.0;
    const double t = k / lunations_per_century;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    double jde =
        lunation_0 + synodic_month * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3;
    const double m_moon =
        201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4;
    const double f =
        160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4;
    const double node = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3;
    switch (phase) {
    case MoonPhase::new_moon:
        jde += phase_sum(new_moon_terms, e, m, m_moon, f);
        break;
    case MoonPhase::full_moon:
        jde += phase_sum(full_moon_terms, e, m, m_moon, f);
        break;
    case MoonPhase::first_quarter:
    case MoonPhase::last_quarter: {
        jde += phase_sum(quarter_terms, e, m, m_moon, f);
        const double w = 0.00306 - 0.00038 * e * cos_deg(m) + 0.00026 * cos_deg(m_moon) -
                         0.00002 * cos_deg(m_moon - m) + 0.00002 * cos_deg(m_moon + m) +
                         0.00002 * cos_deg(2 * f);
        jde += phase == MoonPhase::first_quarter ? w : -w;
        break;
    }
    }
    jde += node_term * sin_deg(node);
    for (std::size_t i = 0; i < planetary_terms.size(); ++i) {
        const PlanetaryTerm& term = planetary_terms[i];
        const double argument = term.phase + term.rate * k + (i == 0 ? first_planetary_t2 * t2 : 0);
        jde += term.amplitude * sin_deg(argument);
    }
    return jde;
}

// Guesses from the mean month, then walks to the lunation that satisfies new moon <= tt < next new
// moon. The guess can be off by one near a new moon, as the true moment strays from the mean by
// hours. floor is needed for dates before lunation 0: ten days earlier the quotient is -0.34,
// which must give -1 and not 0.
long lunation_at(double tt) {
    auto lunation = static_cast<long>(std::floor((tt - lunation_0) / synodic_month));
    while (moon_phase_moment(lunation, MoonPhase::new_moon) > tt) {
        --lunation;
    }
    // An exact hit counts as reached, so a `tt` equal to a new moon belongs to the lunation it
    // begins.
    while (moon_phase_moment(lunation + 1, MoonPhase::new_moon) <= tt) {
        ++lunation;
    }
    return lunation;
}

namespace {

// The Moon's phase angle in degrees [0, 360) at `tt`: 180 at new moon, 0 at full.
double phase_angle(double tt) {
    const double t = (tt - j2000) / days_per_century;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    // Elongation, the Moon's mean distance in longitude from the Sun: 0 at new moon, 180 at full.
    const double elongation =
        297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868 - t4 / 113065000; // D
    const double sun_anomaly = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000;
    const double moon_anomaly =
        134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699 - t4 / 14712000;
    // Beyond full moon 180 - D turns negative, and normalizing moves it to the upper half circle:
    // D = 270 gives -90, then 270. moon_waxing relies on that to tell the two halves of the month
    // apart.
    return normalized_degrees(
        180 - elongation - 6.289 * sin_deg(moon_anomaly) + 2.100 * sin_deg(sun_anomaly) -
        1.274 * sin_deg(2 * elongation - moon_anomaly) - 0.658 * sin_deg(2 * elongation) -
        0.214 * sin_deg(2 * moon_anomaly) - 0.110 * sin_deg(elongation));
}

} // namespace

// An angle of 180 gives 0, 90 gives one half and 0 gives 1. The cosine is the same for 90 and 270,
// so the fraction alone cannot tell waxing from waning.
double moon_illuminated_fraction(double tt) {
    return (1 + cos_deg(phase_angle(tt))) / 2;
}

bool moon_waxing(double tt) {
    return tt < moon_phase_moment(lunation_at(tt), MoonPhase::full_moon);
}
