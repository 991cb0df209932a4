// The series and tables of the Sun and Moon theories (calendars/astronomy.h):
// the Earth's VSOP87 terms as Meeus abridges them, the Delta T polynomials of
// Espenak and Meeus, and the periodic and planetary terms of the Moon's
// phases. Data only; the routines that sum them are in astronomy.cpp.
#pragma once

#include <span>

// One term of a VSOP87 series: amplitude * cos(phase + frequency * tau), the
// amplitude in 10^-8 radians (or AU), tau in Julian millennia from J2000.
struct VsopTerm {
    double amplitude;
    double phase;
    double frequency;
};

// Espenak and Meeus: TT - UT by stretches of years, in seconds.
struct DeltaTStretch {
    double until;  // the stretch holds the years below this one
    double origin; // the polynomial's variable is (year - origin) / scale
    double scale;
    double coefficients[8];
};

// Meeus's periodic corrections to a mean phase: coefficient, and the multiples of
// the Sun's mean anomaly M, the Moon's M' and its argument of latitude F, with the
// power of the eccentricity factor E that multiplies the term.
struct PhaseTerm {
    double coefficient;
    int m, m_moon, f, e_power;
};

// The planetary arguments: phase and rate per lunation in degrees, and amplitude in
// days. The first also has a term in T^2.
struct PlanetaryTerm {
    double phase, rate, amplitude;
};

extern const std::span<const VsopTerm> earth_l0;
extern const std::span<const VsopTerm> earth_l1;
extern const std::span<const VsopTerm> earth_l2;
extern const std::span<const VsopTerm> earth_l3;
extern const std::span<const VsopTerm> earth_l4;
extern const std::span<const VsopTerm> earth_l5;
extern const std::span<const VsopTerm> earth_r0;
extern const std::span<const VsopTerm> earth_r1;
extern const std::span<const DeltaTStretch> delta_t_stretches;
extern const std::span<const PhaseTerm> new_moon_terms;
extern const std::span<const PhaseTerm> full_moon_terms;
extern const std::span<const PhaseTerm> quarter_terms;
extern const std::span<const PlanetaryTerm> planetary_terms;
