/*
 * Tests the Julian calendar conversions over the serial day numbers that have a date, 1 to
 * last_sdn; outside them SdnToJulian gives zeros. Years are historical, with -1 directly before 1.
 * Besides tables of known and refused dates, one walk over the whole range compares each
 * conversion with next_day, which applies the leap rule and the missing year 0 on its own.
 */
#include "calendars/julian.h"

#include "gregorian_oracle.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// SdnToJulian stops here, but JulianToSdn accepts the rest of that year: 31 December is 142 days
// on and still gets a number.
constexpr std::int32_t last_sdn = 536838829; // 11 August 1,465,072
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct JulianDate {
    std::int32_t year, month, day;
    bool operator==(const JulianDate&) const = default;
};

// GoogleTest finds this through the type's namespace when it prints a mismatch, so it must stay
// beside JulianDate.
std::ostream& operator<<(std::ostream& out, const JulianDate& d) {
    return out << d.year << "-" << d.month << "-" << d.day;
}

JulianDate julian(std::int32_t sdn) {
    JulianDate d{};
    SdnToJulian(sdn, &d.year, &d.month, &d.day);
    return d;
}

// Leap years are those divisible by 4 counted with a year 0, so 1 BC, 5 BC, ... leap.
JulianDate next_day(JulianDate d) {
    const bool leap = tevo_test::astronomical_year(d.year) % 4 == 0;
    if (++d.day > tevo_test::month_length(d.month, leap)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            // There is no year 0: 31 December of year -1 (1721423) is followed by 1 January of
            // year 1 (1721424).
            d.year = d.year == -1 ? 1 : d.year + 1;
        }
    }
    return d;
}

TEST(Julian, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        JulianDate date;
    } cases[] = {
        {1, {-4713, 1, 2}},
        {2, {-4713, 1, 3}},
        {584283, {-3114, 9, 6}},
        {1721423, {-1, 12, 31}},
        {1721424, {1, 1, 1}},
        {2299160, {1582, 10, 4}},
        {2299161, {1582, 10, 5}},
        {2451545, {1999, 12, 19}},
        {last_sdn, {1465072, 8, 11}},
        {0, {0, 0, 0}},
        {-1, {0, 0, 0}},
        {int_min, {0, 0, 0}},
        {last_sdn + 1, {0, 0, 0}},
        {int_max, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(julian(c.sdn), c.date) << c.sdn;
    }
}

TEST(Julian, ToSdnRefusesWhatIsNoDate) {
    const struct {
        JulianDate date;
        // 0 marks a refusal. 1 January -4713 would itself be number 0, so the first date accepted
        // is 2 January, number 1. A day up to 31 may run over into the next month: 31 February
        // 2003 is three days past the 28th, hence 3 March.
        std::int32_t sdn;
    } cases[] = {
        {{0, 1, 1}, 0},
        {{-4713, 1, 1}, 0},
        {{-4714, 12, 31}, 0},
        {{int_min, 6, 1}, 0},
        {{2003, 0, 1}, 0},
        {{2003, 13, 1}, 0},
        {{2003, 1, 0}, 0},
        {{2003, 1, 32}, 0},
        {{1465073, 1, 1}, 0},
        {{int_max, 6, 1}, 0},
        {{-4713, 1, 2}, 1},
        {{1465072, 12, 31}, last_sdn + 142},
        // The day is not held to its month.
        {{2003, 2, 31}, JulianToSdn(2003, 3, 3)},
        {{2004, 2, 31}, JulianToSdn(2004, 3, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JulianToSdn(c.date.year, c.date.month, c.date.day), c.sdn) << c.date;
    }
}

TEST(Julian, ReportText) {
    const struct {
        std::int32_t sdn;
        // Numbers without a date still give a text, with an empty month name and zeros.
        const char* text;
    } cases[] = {
        {2451545, "December 19, 1999"}, {584283, "September 6, -3114"},
        {1, "January 2, -4713"},        {0, " 0, 0"},
        {last_sdn + 1, " 0, 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(julian_report_text(c.sdn), c.text) << c.sdn;
    }
}

// Every serial day number of the conversion's range gives the day after its
// predecessor's date, and JulianToSdn leads back to the number.
TEST(Julian, DayByDayAndBackWholeRange) {
    tevo_test::Failures failures;
    JulianDate expected{-4713, 1, 2};
    for (std::int32_t sdn = 1;; ++sdn) {
        const JulianDate got = julian(sdn);
        const std::int32_t back = JulianToSdn(got.year, got.month, got.day);
        if (got != expected || back != sdn) {
            failures.add(sdn, ": ", got, " (expected ", expected, "), back ", back);
        }
        if (sdn == last_sdn) {
            break;
        }
        // The expected date advances from itself, not from the converted one, so a single wrong
        // conversion does not spoil the days after it.
        expected = next_day(expected);
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

} // namespace
