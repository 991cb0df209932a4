#include "dates/jdn_l.h"

#include "dates/cal.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr std::int32_t gregorian = 0;
constexpr std::int32_t julian = 1;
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

bool julian_leap(std::int32_t year) {
    return (year < 0 ? year + 1 : year) % 4 == 0;
}

bool valid_in(std::int32_t selector, std::int32_t number, const Ymd& date) {
    const bool as_julian = selector > 0 || (selector < 0 && number <= 2361221);
    if (!as_julian) {
        return gregorian_check_date(date.year, date.month, date.day);
    }
    constexpr std::int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return date.year != 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= lengths[date.month - 1] + (date.month == 2 && julian_leap(date.year));
}

// Counts the numbers in [first, last] whose date is not a valid date of the
// calendar, is not the day after the previous number's date, or does not convert
// back to the number.
int round_trip_failures(std::int32_t first, std::int32_t last, std::int32_t selector) {
    int failures = 0;
    Ymd previous = from_jdn(first - 1, selector);
    for (std::int32_t number = first; number <= last; ++number) {
        const Ymd date = from_jdn(number, selector);
        const bool changeover = selector < 0 && number == 2361222;
        const bool next_day =
            changeover || date.day == previous.day + 1 ||
            (date.day == 1 && (date.month != previous.month || date.year != previous.year));
        if (!valid_in(selector, number, date) || !next_day ||
            ymd_to_jdnl(date.year, date.month, date.day, selector) != number) {
            ++failures;
        }
        previous = date;
    }
    return failures;
}

int parallel_round_trip_failures(std::int32_t first, std::int32_t last, std::int32_t selector) {
    const std::int32_t middle = first + (last - first) / 2;
    int low = 0;
    std::thread worker([&] { low = round_trip_failures(first, middle, selector); });
    const int high = round_trip_failures(middle + 1, last, selector);
    worker.join();
    return low + high;
}

// Where both directions are exact: jdnl_to_ymd's numbers, within the years
// ymd_to_jdnl takes.
TEST(Jdn, GregorianRoundTripWholeRange) {
    EXPECT_EQ(
        parallel_round_trip_failures(ymd_to_jdnl(-4800, 1, 1, gregorian), 536802342, gregorian), 0);
}

TEST(Jdn, JulianRoundTripWholeRange) {
    EXPECT_EQ(parallel_round_trip_failures(-68607, 536802304, julian), 0);
}

TEST(Jdn, AutomaticRoundTripWholeRange) {
    EXPECT_EQ(
        parallel_round_trip_failures(-68607, ymd_to_jdnl(214748, 12, 31, automatic), automatic), 0);
}

} // namespace
