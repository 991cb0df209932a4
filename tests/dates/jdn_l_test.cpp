/*
 * Checks the conversions between dates and serial day numbers in the Gregorian calendar, the
 * Julian calendar and the automatic mix of the two. A table fixes known pairs; round_trip then
 * walks long runs of numbers, and asks of each date that it is valid, follows the one before and
 * converts back. The selector goes unchanged through both directions and the validity check, since
 * one number means different dates in different calendars.
 */
#include "dates/jdn_l.h"

#include "gregorian_oracle.h"
#include "sweep.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t gregorian = 0;
constexpr std::int32_t julian = 1;
// Automatic reads dates up to 2 September 1752 as Julian and later ones as Gregorian.
constexpr std::int32_t automatic = -1;

struct Ymd {
    std::int32_t year, month, day;
    bool operator==(const Ymd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ymd& date) {
    return out << date.year << "-" << date.month << "-" << date.day;
}

Ymd from_jdn(std::int32_t number, std::int32_t selector) {
    Ymd date{};
    jdnl_to_ymd(number, &date.year, &date.month, &date.day, selector);
    return date;
}

TEST(Jdn, KnownNumbers) {
    const struct {
        Ymd date;
        std::int32_t selector;
        std::int32_t number;
        // False where the way back gives another date or the number is too large for it. Year 0 is
        // counted as -1 and returns as -1. 3 September 1752 falls in the dropped days: it gives
        // 2361211, which returns as 23 August.
        bool inverse; // jdnl_to_ymd gives the date back
    } cases[] = {
        {{2003, 6, 14}, gregorian, 2452805, true}, {{2000, 1, 1}, gregorian, 2451545, true},
        {{1792, 9, 22}, gregorian, 2375840, true}, {{1582, 10, 15}, gregorian, 2299161, true},
        {{1582, 10, 4}, julian, 2299160, true},    {{-4713, 1, 1}, julian, 0, true},
        {{-4714, 11, 24}, gregorian, 0, true},     {{1, 1, 1}, gregorian, 1721426, true},
        {{-1, 12, 31}, gregorian, 1721425, true},  {{-1, 1, 1}, gregorian, 1721060, true},
        {{0, 1, 1}, gregorian, 1721060, false},    {{1752, 9, 2}, automatic, 2361221, true},
        {{1752, 9, 14}, automatic, 2361222, true}, {{1752, 9, 3}, automatic, 2361211, false},
        {{1752, 8, 23}, automatic, 2361211, true}, {{1465072, 12, 31}, gregorian, 536827985, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ymd_to_jdnl(c.date.year, c.date.month, c.date.day, c.selector), c.number)
            << c.date;
        if (c.inverse) {
            EXPECT_EQ(from_jdn(c.number, c.selector), c.date) << c.number;
        }
    }
}

// Julian leap years: every fourth, counted with a year 0.
bool julian_leap(std::int32_t year) {
    // Year -1 becomes 0 and -5 becomes -4, both leap. Comparing with zero makes the sign of a
    // negative remainder harmless.
    return tevo_test::astronomical_year(year) % 4 == 0;
}

bool valid_in(std::int32_t selector, std::int32_t number, const Ymd& date) {
    // Under automatic the number picks the calendar: 2361221, 2 September 1752, is the last Julian
    // day.
    const bool as_julian = selector > 0 || (selector < 0 && number <= 2361221);
    const bool leap = as_julian
                          ? julian_leap(date.year)
                          : tevo_test::gregorian_leap(tevo_test::astronomical_year(date.year));
    return date.year != 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= tevo_test::month_length(date.month, leap);
}

// Each number of [first, last] must give a valid date of the calendar, the day after
// the previous number's date, that converts back to the number.
void round_trip(std::int32_t first, std::int32_t last, std::int32_t selector,
                tevo_test::Failures& failures) {
    // Reads the date before the range, so the first number is also tested against its predecessor.
    Ymd previous = from_jdn(first - 1, selector);
    for (std::int32_t number = first; number <= last; ++number) {
        const Ymd date = from_jdn(number, selector);
        // Here the date jumps from 2 to 14 September, which neither of the ordinary steps below
        // would accept.
        const bool changeover = selector < 0 && number == 2361222;
        const bool next_day =
            changeover || date.day == previous.day + 1 ||
            (date.day == 1 && (date.month != previous.month || date.year != previous.year));
        const std::int32_t back = ymd_to_jdnl(date.year, date.month, date.day, selector);
        if (!valid_in(selector, number, date) || !next_day || back != number) {
            failures.add(number, ": ", date, " after ", previous, ", back to ", back);
        }
        previous = date;
    }
}

void expect_round_trip(std::int32_t first, std::int32_t last, std::int32_t selector) {
    const tevo_test::Failures failures = tevo_test::sweep_in_two(
        first, last, [selector](std::int32_t lo, std::int32_t hi, tevo_test::Failures& found) {
            round_trip(lo, hi, selector, found);
        });
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// Where both directions are exact: jdnl_to_ymd's numbers, within the years
// ymd_to_jdnl takes.
TEST(Jdn, GregorianRoundTripWholeRange) {
    expect_round_trip(ymd_to_jdnl(-4800, 1, 1, gregorian), 536802342, gregorian);
}

TEST(Jdn, JulianRoundTripWholeRange) {
    // -68607 is 1 March of -4901 in the Julian calendar: 188 years of 365.25 days before number 0
    // make 68667, less the 60 days of January and February.
    expect_round_trip(-68607, 536802304, julian);
}

TEST(Jdn, AutomaticRoundTripWholeRange) {
    // This run crosses 2361222, so it covers both calendars and the changeover between them.
    expect_round_trip(-68607, ymd_to_jdnl(214748, 12, 31, automatic), automatic);
}

} // namespace
