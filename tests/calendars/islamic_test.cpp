/*
 * Tests the conversion between serial day numbers and Islamic dates in both directions, along with
 * the report text. Tables pin known days, the upper limit of 32 bits and dates that must be
 * refused. The sweeps hand both conversions and next_day to the shared day walker, so the library
 * is held against a calendar rule written out here and not only against itself. The sampled and
 * the whole sweep differ only in their stride.
 */
#include "calendars/islamic.h"

#include "day_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using tevo_test::Ymd;

constexpr std::int32_t epoch = 1948440;      // 1 Muharram AH 1, 16 July 622 (Julian)
constexpr std::int32_t last_sdn = 536827985; // 31 December 1,465,072
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

Ymd islamic(std::int32_t sdn) {
    Ymd d{};
    SdnToIslamic(sdn, &d.year, &d.month, &d.day);
    return d;
}

std::int32_t back(const Ymd& d) {
    return IslamicToSdn(d.year, d.month, d.day);
}

// Odd months have 30 days, even ones 29; Dhu al-Hijja 30 in the eleven leap years
// of the cycle.
bool leap(std::int32_t year) {
    constexpr std::int32_t leap_positions[] = {2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29};
    for (std::int32_t position : leap_positions) {
        // The last year of a cycle leaves remainder 0, which is not in the list, so year 30 is
        // common; year 32 leaves 2 and is leap.
        if (year % 30 == position) {
            return true;
        }
    }
    return false;
}

Ymd next_day(Ymd d) {
    // {0, 0, 0} is what the conversion gives for the day before the epoch, so its successor is the
    // first date of the calendar.
    if (d.year == 0) {
        return {1, 1, 1};
    }
    const std::int32_t length = d.month % 2 == 1 || (d.month == 12 && leap(d.year)) ? 30 : 29;
    return tevo_test::day_after(d, length, 12);
}

TEST(Islamic, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        Ymd date;
    } cases[] = {
        {epoch, {1, 1, 1}},         {epoch + 354, {2, 1, 1}},    // year 1 is common
        {epoch + 708, {2, 12, 30}},                              // year 2 is a leap year
        {epoch + 709, {3, 1, 1}},   {epoch + 10631, {31, 1, 1}}, // one whole cycle
        {2452805, {1424, 4, 13}},                                // 14 June 2003
        {2451545, {1420, 9, 24}},                                // 1 January 2000
        {2460676, {1446, 6, 29}},                                // 31 December 2024
        {epoch - 1, {0, 0, 0}},     {int_min, {0, 0, 0}},        {int_max, {6054563, 9, 18}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(islamic(c.sdn), c.date) << c.sdn;
    }
}

TEST(Islamic, ToSdnRefusesWhatIsNoDate) {
    const struct {
        Ymd date;
        // 0 marks a refusal and cannot be confused with a date, since AH 1 already begins at
        // 1948440.
        std::int32_t sdn;
    } cases[] = {
        {{0, 1, 1}, 0},
        {{-1, 1, 1}, 0},
        {{1, 0, 1}, 0},
        {{1, 13, 1}, 0},
        {{1, 1, 0}, 0},
        {{1, 1, 31}, 0},
        {{1, 2, 30}, 0},
        {{1, 12, 30}, 0},
        {{2, 12, 30}, epoch + 708},
        {{6054563, 9, 18}, int_max},
        {{6054563, 9, 19}, 0},
        {{int_max, 1, 1}, 0},
        {{1, 1, 1}, epoch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(back(c.date), c.sdn) << c.date;
    }
}

TEST(Islamic, ReportText) {
    const struct {
        std::int32_t sdn;
        const char* text;
    } cases[] = {
        {2452805, "Rabi' II 13, AH 1424"},
        {epoch, "Muharram 1, AH 1"},
        {2460676, "Jumada II 29, AH 1446"},
        {epoch + 708, "Dhu al-Hijja 30, AH 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(islamic_report_text(c.sdn), c.text) << c.sdn;
    }
    // Before the epoch the result is empty, not a text made of zeros.
    EXPECT_EQ(islamic_report_text(epoch - 1), std::nullopt);
}

void sweep(std::int32_t stride) {
    const auto failures = tevo_test::sweep_days(epoch, last_sdn, stride, islamic, back, next_day);
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(Islamic, DayByDayAndBackSampled) {
    // 9973 shares no factor with the 10631 days of a cycle, so the samples drift through the cycle
    // instead of returning to the same few dates.
    sweep(9973);
}

TEST(Islamic, DayByDayAndBackWholeRange) {
    sweep(1);
}

} // namespace
