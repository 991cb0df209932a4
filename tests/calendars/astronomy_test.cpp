/*
 * Checks solar longitude, moon phases, the lit fraction of the Moon and Delta T, first against
 * worked values and the functions' own inverses, then against tables computed by ephem. A
 * reference helper reads its table into Moment rows and checks the row count, so that an empty or
 * cut-off table fails instead of passing with nothing compared. It then turns ephem's UT dates
 * into TT for the functions under test, and turns computed moments back to UT before comparing.
 * Mismatches gather in a Failures object, and one expectation at the end reports how many there
 * were and the first of them.
 */
#include "calendars/astronomy.h"

#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using tevo_test::Failures;
using tevo_test::shell_quoted;

constexpr double seconds_per_day = 86400;
constexpr double mean_lunation = 29.530588861;
// Together with mean_lunation this only has to pick the right lunation, not its moment. For
// lunation -283 it gives 2451550.09766 - 283 * 29.530588861 = 2443192.941, some seven hours after
// the true new moon of 2443192.651 tested below.
constexpr double lunation_0 = 2451550.09766; // the mean new moon of 6 January 2000

// Worked examples of Meeus's Astronomical Algorithms (2nd ed.), in TT.
TEST(Astronomy, WorkedExamples) {
    // 1992 October 13.0: 199 degrees 54' 21.8" by the full VSOP87 theory.
    EXPECT_NEAR(solar_longitude(2448908.5), 199.906060, 0.0001);
    // The new moon of mid-February 1977, lunation -283.
    EXPECT_NEAR(moon_phase_moment(-283, MoonPhase::new_moon), 2443192.65118, 0.00001);
    // The June solstice of 1962, 21 June 21:25 TT, within a minute.
    EXPECT_NEAR(solar_longitude_moment(90, 2437837.0), 2437837.39245, 60 / seconds_per_day);
    // 1992 April 12.0: 67.9 % of the disk lit.
    EXPECT_NEAR(moon_illuminated_fraction(2448724.5), 0.6786, 0.005);
    // Delta T: observed values.
    EXPECT_NEAR(delta_t_seconds(2000), 63.8, 0.5);
    EXPECT_NEAR(delta_t_seconds(1900), -2.8, 0.5);
}

TEST(Astronomy, LongitudesAndLunationsAgree) {
    // Runs from the start of 1900 to the start of 2100. The fractional step also moves the time of
    // day from sample to sample.
    for (double tt = 2415020.5; tt < 2488069.5; tt += 97.3) {
        const double longitude = solar_longitude(tt);
        ASSERT_GE(longitude, 0);
        ASSERT_LT(longitude, 360);
        const double back = solar_longitude_moment(std::floor(longitude), tt);
        // Differences are taken around the circle: where the floor is 0 and the longitude comes
        // back as 359.999999, remainder gives -0.000001 and not almost 360.
        EXPECT_NEAR(std::remainder(solar_longitude(back) - std::floor(longitude), 360), 0, 1e-5)
            << tt;
        // A lunation holds its own new moon and ends just before the next one, hence LE for the
        // first bound and GT for the second.
        const long lunation = lunation_at(tt);
        EXPECT_LE(moon_phase_moment(lunation, MoonPhase::new_moon), tt);
        EXPECT_GT(moon_phase_moment(lunation + 1, MoonPhase::new_moon), tt);
    }
}

// The references, from python3-ephem: rows of "a jd", the Julian Date kept to its
// microdays.
struct Moment {
    // The quarter (0 to 3) in "phases" rows, the longitude in degrees in "terms" rows, and the
    // Julian Date in "lit" rows.
    double key;
    // In "lit" rows this is the illuminated fraction, not a date.
    double jd;
};

std::vector<Moment> ephem_moments(const std::string& arguments) {
    std::vector<Moment> moments;
    for (const auto& row : tevo_test::ephem_reals(arguments)) {
        moments.push_back({row.at(0), row.at(1)});
    }
    return moments;
}

// The principal phases of the Gregorian years, within `tolerance` seconds of ephem's.
void phases_against_ephem(int first_year, int last_year, double tolerance) {
    const auto moments =
        ephem_moments("phases " + std::to_string(first_year) + " " + std::to_string(last_year));
    // For 2000 to 2009 this is 3652.425 / 29.530588861 = 123.68 lunations, or about 494.7 phases,
    // so at least 487 rows must arrive. The slack of 8 covers phases cut off at either end.
    const double lunations = (last_year - first_year + 1) * 365.2425 / mean_lunation;
    ASSERT_GT(static_cast<double>(moments.size()), 4 * lunations - 8);
    Failures failures;
    for (const Moment& m : moments) {
        const int quarter = static_cast<int>(m.key);
        const double tt = tt_from_ut(m.jd);
        // Taking off the quarter's share of a lunation brings each phase back near its own new
        // moon before rounding. Without it a last quarter, 0.75 of a lunation on, would round up
        // to the next lunation.
        const long lunation = std::lround((tt - lunation_0) / mean_lunation - quarter / 4.0);
        const double ours =
            ut_from_tt(moon_phase_moment(lunation, static_cast<MoonPhase>(quarter)));
        if (std::fabs(ours - m.jd) * seconds_per_day > tolerance) {
            failures.add("phase ", quarter, " at JD ", m.jd, ": ours ",
                         (ours - m.jd) * seconds_per_day, " s away");
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// The moments the Sun reaches each multiple of `step` degrees.
void terms_against_ephem(int first_year, int last_year, int step, double tolerance) {
    const auto moments = ephem_moments("terms " + std::to_string(first_year) + " " +
                                       std::to_string(last_year) + " " + std::to_string(step));
    // The product comes before the division: 20 years at 15 degrees give 20 * 360 / 15 = 480
    // terms, and one may be missing at the edge of the range.
    ASSERT_GE(static_cast<int>(moments.size()), (last_year - first_year + 1) * 360 / step - 1);
    Failures failures;
    for (const Moment& m : moments) {
        // The Sun reaches the same longitude every year, so ephem's own moment is passed as the
        // time that selects the year.
        const double ours = ut_from_tt(solar_longitude_moment(m.key, tt_from_ut(m.jd)));
        if (std::fabs(ours - m.jd) * seconds_per_day > tolerance) {
            failures.add(m.key, " degrees at JD ", m.jd, ": ours ", (ours - m.jd) * seconds_per_day,
                         " s away");
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

void lit_against_ephem(std::int32_t first, std::int32_t last, std::int32_t step) {
    const auto moments = ephem_moments("lit " + std::to_string(first) + " " + std::to_string(last) +
                                       " " + std::to_string(step));
    // The count is exact here, as the days are evenly spaced: 3652 / 7 + 1 = 522 rows for the
    // sampled test.
    ASSERT_EQ(static_cast<std::int32_t>(moments.size()), (last - first) / step + 1);
    Failures failures;
    for (const Moment& m : moments) {
        const double ours = moon_illuminated_fraction(tt_from_ut(m.key));
        // Both values are fractions of the disk from 0 to 1, so this allows half a percentage
        // point.
        if (std::fabs(ours - m.jd) > 0.005) {
            failures.add("JD ", m.key, ": ours ", ours, ", ephem ", m.jd);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// Within a minute: the two theories and their Delta T differ by seconds.
constexpr double phase_tolerance = 60;
constexpr double term_tolerance = 60;

TEST(AstronomyReference, MoonPhasesSampled) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    phases_against_ephem(2000, 2009, phase_tolerance);
}

TEST(AstronomyReference, MoonPhasesWholeRange) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    phases_against_ephem(1900, 2100, phase_tolerance);
}

TEST(AstronomyReference, SolarTermsSampled) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    terms_against_ephem(1990, 2009, 15, term_tolerance);
}

TEST(AstronomyReference, SolarTermsWholeRange) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    // Takes in the Chinese years 1000 to 2799, the last of which runs on into 2800.
    terms_against_ephem(1000, 2800, 15, term_tolerance);
}

TEST(AstronomyReference, IlluminatedFractionSampled) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    lit_against_ephem(2451545, 2455197, 7);
}

TEST(AstronomyReference, IlluminatedFractionWholeRange) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    lit_against_ephem(2415021, 2488070, 1);
}

} // namespace
