/*
 * Checks the French Republican conversions, whose two directions differ in range: days convert
 * forward far beyond year 14, but dates convert back only for years 1 to 14. The round trip
 * therefore stops before year 15, while a separate walk checks the forward direction alone against
 * the test's own next_day. Fixed cases pin the first day, leap years and very large day numbers.
 */
#include "calendars/french.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t first_sdn = 2375840;   // 1 Vendemiaire 1
constexpr std::int32_t last_sdn = 536827985;  // 31 December 1,465,072
// 5113 days after first_sdn: 14 * 365, plus the leap days of years 3, 7 and 11.
constexpr std::int32_t year_15_sdn = 2380953; // 1 Vendemiaire 15

struct FrenchDate {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    bool operator==(const FrenchDate&) const = default;
};

FrenchDate to_french(std::int32_t sdn) {
    // Starting from -1 tells the zeros written for a day out of range from fields left untouched.
    FrenchDate date{-1, -1, -1};
    SdnToFrench(sdn, &date.year, &date.month, &date.day);
    return date;
}

// The day after `date`: months of 30 days, then "Extra" of 6 days in the years with
// year mod 4 == 3 and of 5 days in the others.
FrenchDate next_day(FrenchDate date) {
    const std::int32_t month_length = date.month < 13 ? 30 : (date.year % 4 == 3 ? 6 : 5);
    if (date.day < month_length) {
        return {date.year, date.month, date.day + 1};
    }
    if (date.month < 13) {
        return {date.year, date.month + 1, 1};
    }
    return {date.year + 1, 1, 1};
}

TEST(French, ConvertsEdgeDays) {
    struct Case {
        std::int32_t sdn;
        FrenchDate date;
    };
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::min(), {0, 0, 0}},
        {first_sdn - 1, {0, 0, 0}},
        {first_sdn, {1, 1, 1}},
        {2451545, {208, 4, 9}},  // 1 January 2000
        {2452907, {211, 13, 6}}, // 24 September 2003: year 211 is a leap year
        {2452908, {212, 1, 1}},  // 25 September 2003
        {2453272, {212, 13, 5}}, // 23 September 2004: Extra 212 ends on its day 5
        {2453273, {213, 1, 1}},
        {year_15_sdn, {15, 1, 1}}, // past the last year the backward conversion accepts
        {last_sdn, {1463251, 3, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_french(c.sdn), c.date) << "sdn " << c.sdn;
    }
}

// Days this large must still convert: 0-0-0 would fail the lower bounds. Only the ranges of month
// and day are held for the whole list, with one full date pinned after the loop.
TEST(French, StaysInsideTheTablesAboveTheRange) {
    for (const std::int32_t sdn :
         {539246386, 539246387, 1076117298, 1076117299, std::numeric_limits<std::int32_t>::max()}) {
        const FrenchDate date = to_french(sdn);
        EXPECT_GE(date.month, 1) << sdn;
        EXPECT_LE(date.month, 13) << sdn;
        EXPECT_GE(date.day, 1) << sdn;
        EXPECT_LE(date.day, 30) << sdn;
    }
    EXPECT_EQ(to_french(1076117298), (FrenchDate{2939744, 11, 28}));
}

TEST(French, ToSdnRefusesOutsideYears1To14) {
    struct Case {
        FrenchDate date;
        std::int32_t sdn;
    };
    const Case cases[] = {
        {{1, 1, 1}, first_sdn},
        {{14, 13, 5}, year_15_sdn - 1},
        {{15, 1, 1}, 0},
        {{0, 1, 1}, 0},
        {{-1, 1, 1}, 0},
        {{1, 0, 1}, 0},
        {{1, 14, 1}, 0},
        {{1, 1, 0}, 0},
        {{1, 1, 31}, 0},
        {{1, 13, 30}, 2376229}, // not checked against Extra: 25 Vendemiaire 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrenchToSdn(c.date.year, c.date.month, c.date.day), c.sdn)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    // Day 30 of Extra counts as 360 + 29 days after first_sdn. Year 1 has 365 days, so 24 are left
    // over and the forward conversion names day 25 of year 2. Such input does not come back as
    // itself.
    EXPECT_EQ(to_french(2376229), (FrenchDate{2, 1, 25}));
}

TEST(French, RoundTripsYears1To14) {
    std::int32_t failures = 0;
    // The end is exclusive because FrenchToSdn gives 0 from year 15 on.
    for (std::int32_t sdn = first_sdn; sdn < year_15_sdn; ++sdn) {
        const FrenchDate date = to_french(sdn);
        const std::int32_t back = FrenchToSdn(date.year, date.month, date.day);
        // Every mismatch is counted but only the first five are printed, so a broad failure does
        // not flood the log.
        if (back != sdn && ++failures <= 5) {
            ADD_FAILURE() << "sdn " << sdn << " -> " << back;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The day name follows from the day of the month alone, as 30-day months hold three whole decades:
// day 9 is Nonidi, day 30 Decadi, and day 6 Sextidi even in Extra.
TEST(French, ReportText) {
    struct Case {
        std::int32_t sdn;
        const char* text;
    };
    const Case cases[] = {
        {first_sdn, "Primidi, Vendemiaire 1, 1"},
        {2451545, "Nonidi, Nivose 9, 208"},
        {2452907, "Sextidi, Extra 6, 211"},
        {2452901, "Decadi, Fructidor 30, 211"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(french_report_text(c.sdn), c.text) << "sdn " << c.sdn;
    }
    EXPECT_EQ(french_report_text(first_sdn - 1), std::nullopt);
}

TEST(French, AdvancesOneDayAtATimeWholeRange) {
    std::int32_t failures = 0;
    // The walk trusts this first date, which ConvertsEdgeDays pins to 1-1-1.
    FrenchDate previous = to_french(first_sdn);
    for (std::int32_t sdn = first_sdn + 1; sdn <= last_sdn; ++sdn) {
        const FrenchDate date = to_french(sdn);
        const FrenchDate expected = next_day(previous);
        if (!(date == expected) && ++failures <= 5) {
            ADD_FAILURE() << "sdn " << sdn << ": " << date.year << "-" << date.month << "-"
                          << date.day << ", expected " << expected.year << "-" << expected.month
                          << "-" << expected.day;
        }
        // Carries on from the converted date, not the expected one, so that a single wrong day
        // does not make all the later ones fail.
        previous = date;
    }
    EXPECT_EQ(failures, 0);
    // Ties the end of the walk to a fixed date: 83 days into year 1463251 is two months of 30 and
    // 23 days, which is day 24 of month 3.
    EXPECT_EQ(previous, (FrenchDate{1463251, 3, 24}));
}

} // namespace
