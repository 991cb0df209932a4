#include "calendars/astronomy.h"

#include "dates/civil.h"

#include <cmath>
#include <iterator>
#include <optional>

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

// One term of a VSOP87 series: amplitude * cos(phase + frequency * tau), the
// amplitude in 10^-8 radians (or AU), tau in Julian millennia from J2000.
struct VsopTerm {
    double amplitude;
    double phase;
    double frequency;
};

// The Earth's heliocentric longitude: L = L0 + L1 tau + ... + L5 tau^5.
constexpr VsopTerm earth_l0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr VsopTerm earth_l1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr VsopTerm earth_l2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr VsopTerm earth_l3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr VsopTerm earth_l4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr VsopTerm earth_l5[] = {{1, 3.14, 0}};
// The Earth's distance from the Sun, in AU: its largest terms, for the aberration.
constexpr VsopTerm earth_r0[] = {
    {100013989, 0, 0}, {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170}};
constexpr VsopTerm earth_r1[] = {{103019, 1.107490, 6283.075850}};
constexpr double vsop_unit = 1e-8;

template <std::size_t N> double vsop_sum(const VsopTerm (&series)[N], double tau) {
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

// Espenak and Meeus: TT - UT by stretches of years, in seconds.
struct DeltaTStretch {
    double until;  // the stretch holds the years below this one
    double origin; // the polynomial's variable is (year - origin) / scale
    double scale;
    double coefficients[8];
};

constexpr DeltaTStretch delta_t_stretches[] = {
    {-500, 1820, 100, {-20, 0, 32}},
    {500, 0, 100, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521}},
    {1600,
     1000,
     100,
     {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073}},
    {1700, 1600, 1, {120, -0.9808, -0.01532, 1.0 / 7129}},
    {1800, 1700, 1, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000}},
    {1860,
     1800,
     1,
     {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699,
      0.000000000875}},
    {1900, 1860, 1, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174}},
    {1920, 1900, 1, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197}},
    {1941, 1920, 1, {21.20, 0.84493, -0.076100, 0.0020936}},
    {1961, 1950, 1, {29.07, 0.407, -1.0 / 233, 1.0 / 2547}},
    {1986, 1975, 1, {45.45, 1.067, -1.0 / 260, -1.0 / 718}},
    {2005, 2000, 1, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599}},
    {2050, 2000, 1, {62.92, 0.32217, 0.005589}},
};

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
    const double parabola = -20 + 32 * u * u;
    constexpr double join_end = 2150;
    constexpr double join_rate = 0.5628;
    return year < join_end ? parabola - join_rate * (join_end - year) : parabola;
}

// Julian Date of the year as a number: 2000.0 is J2000.
double year_of(double jd) {
    return year_2000 + (jd - j2000) / days_per_year;
}

// The mean synodic month, and the Sun's mean motion in days per radian of longitude.
constexpr double synodic_month = 29.530588861;
constexpr double days_per_radian = 365.2422 / (2 * pi);
// Lunation 0 of the phases: its mean new moon, 6 January 2000.
constexpr double lunation_0 = 2451550.09766;
constexpr double lunations_per_century = 1236.85;

// Meeus's periodic corrections to a mean phase: coefficient, and the multiples of
// the Sun's mean anomaly M, the Moon's M' and its argument of latitude F, with the
// power of the eccentricity factor E that multiplies the term.
struct PhaseTerm {
    double coefficient;
    int m, m_moon, f, e_power;
};

constexpr PhaseTerm new_moon_terms[] = {
    {-0.40720, 0, 1, 0, 0},   {0.17241, 1, 0, 0, 1},   {0.01608, 0, 2, 0, 0},
    {0.01039, 0, 0, 2, 0},    {0.00739, -1, 1, 0, 1},  {-0.00514, 1, 1, 0, 1},
    {0.00208, 2, 0, 0, 2},    {-0.00111, 0, 1, -2, 0}, {-0.00057, 0, 1, 2, 0},
    {0.00056, 1, 2, 0, 1},    {-0.00042, 0, 3, 0, 0},  {0.00042, 1, 0, 2, 1},
    {0.00038, 1, 0, -2, 1},   {-0.00024, -1, 2, 0, 1}, {-0.00007, 2, 1, 0, 0},
    {0.00004, 0, 2, -2, 0},   {0.00004, 3, 0, 0, 0},   {0.00003, 1, 1, -2, 0},
    {0.00003, 0, 2, 2, 0},    {-0.00003, 1, 1, 2, 0},  {0.00003, -1, 1, 2, 0},
    {-0.00002, -1, 1, -2, 0}, {-0.00002, 1, 3, 0, 0},  {0.00002, 0, 4, 0, 0},
};
constexpr PhaseTerm full_moon_terms[] = {
    {-0.40614, 0, 1, 0, 0},   {0.17302, 1, 0, 0, 1},   {0.01614, 0, 2, 0, 0},
    {0.01043, 0, 0, 2, 0},    {0.00734, -1, 1, 0, 1},  {-0.00515, 1, 1, 0, 1},
    {0.00209, 2, 0, 0, 2},    {-0.00111, 0, 1, -2, 0}, {-0.00057, 0, 1, 2, 0},
    {0.00056, 1, 2, 0, 1},    {-0.00042, 0, 3, 0, 0},  {0.00042, 1, 0, 2, 1},
    {0.00038, 1, 0, -2, 1},   {-0.00024, -1, 2, 0, 1}, {-0.00007, 2, 1, 0, 0},
    {0.00004, 0, 2, -2, 0},   {0.00004, 3, 0, 0, 0},   {0.00003, 1, 1, -2, 0},
    {0.00003, 0, 2, 2, 0},    {-0.00003, 1, 1, 2, 0},  {0.00003, -1, 1, 2, 0},
    {-0.00002, -1, 1, -2, 0}, {-0.00002, 1, 3, 0, 0},  {0.00002, 0, 4, 0, 0},
};
constexpr PhaseTerm quarter_terms[] = {
    {-0.62801, 0, 1, 0, 0},   {0.17172, 1, 0, 0, 1},   {-0.01183, 1, 1, 0, 1},
    {0.00862, 0, 2, 0, 0},    {0.00804, 0, 0, 2, 0},   {0.00454, -1, 1, 0, 1},
    {0.00204, 2, 0, 0, 2},    {-0.00180, 0, 1, -2, 0}, {-0.00070, 0, 1, 2, 0},
    {-0.00040, 0, 3, 0, 0},   {-0.00034, -1, 2, 0, 1}, {0.00032, 1, 0, 2, 1},
    {0.00032, 1, 0, -2, 1},   {-0.00028, 2, 1, 0, 2},  {0.00027, 1, 2, 0, 1},
    {-0.00005, -1, 1, -2, 0}, {0.00004, 0, 2, 2, 0},   {-0.00004, 1, 1, 2, 0},
    {0.00004, -2, 1, 0, 0},   {0.00003, 1, 1, -2, 0},  {0.00003, 3, 0, 0, 0},
    {0.00002, 0, 2, -2, 0},   {0.00002, -1, 1, 2, 0},  {-0.00002, 1, 3, 0, 0},
};
// The term in the Moon's ascending node, the same for every phase.
constexpr double node_term = -0.00017;

// The planetary arguments: phase and rate per lunation in degrees, and amplitude in
// days. The first also has a term in T^2.
struct PlanetaryTerm {
    double phase, rate, amplitude;
};
constexpr PlanetaryTerm planetary_terms[] = {
    {299.77, 0.107408, 0.000325},  {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
    {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
    {207.14, 2.453732, 0.000060},  {154.84, 7.306860, 0.000056}, {34.52, 27.261239, 0.000047},
    {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
    {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023},
};
constexpr double first_planetary_t2 = -0.009173;

template <std::size_t N>
double phase_sum(const PhaseTerm (&terms)[N], double e, double m, double m_moon, double f) {
    double sum = 0;
    for (const PhaseTerm& term : terms) {
        const double factor = term.e_power == 0 ? 1 : term.e_power == 1 ? e : e * e;
        sum += term.coefficient * factor * sin_deg(term.m * m + term.m_moon * m_moon + term.f * f);
    }
    return sum;
}

} // namespace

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

double solar_longitude_moment(double degrees, double tt_estimate) {
    constexpr int most_steps = 20;
    constexpr double close_enough = 1e-7; // days, under 0.01 s
    double tt = tt_estimate;
    for (int step = 0; step < most_steps; ++step) {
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
    for (std::size_t i = 0; i < std::size(planetary_terms); ++i) {
        const PlanetaryTerm& term = planetary_terms[i];
        const double argument = term.phase + term.rate * k + (i == 0 ? first_planetary_t2 * t2 : 0);
        jde += term.amplitude * sin_deg(argument);
    }
    return jde;
}

long lunation_at(double tt) {
    auto lunation = static_cast<long>(std::floor((tt - lunation_0) / synodic_month));
    while (moon_phase_moment(lunation, MoonPhase::new_moon) > tt) {
        --lunation;
    }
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
    const double elongation =
        297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868 - t4 / 113065000; // D
    const double sun_anomaly = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000;
    const double moon_anomaly =
        134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699 - t4 / 14712000;
    return normalized_degrees(
        180 - elongation - 6.289 * sin_deg(moon_anomaly) + 2.100 * sin_deg(sun_anomaly) -
        1.274 * sin_deg(2 * elongation - moon_anomaly) - 0.658 * sin_deg(2 * elongation) -
        0.214 * sin_deg(2 * moon_anomaly) - 0.110 * sin_deg(elongation));
}

} // namespace

double moon_illuminated_fraction(double tt) {
    return (1 + cos_deg(phase_angle(tt))) / 2;
}

bool moon_waxing(double tt) {
    return tt < moon_phase_moment(lunation_at(tt), MoonPhase::full_moon);
}
