/*
 * Checks the Coptic and Ethiopian conversions together, since the two calendars share their month
 * lengths and leap rule and differ only in the epoch. The epochs lie 100809 days apart, exactly
 * 276 years of 365.25 days; as 276 is a multiple of 4, leap years coincide and one next_day serves
 * both. Small wrappers give the conversions the Ymd form that sweep_days takes. Fixed tables pin
 * the edges, and the sweeps then follow the days from each epoch.
 */
#include "calendars/coptic.h"

#include "day_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using tevo_test::Ymd;

constexpr std::int32_t coptic_epoch = 1825030;    // 1 Thout AM 1, 29 August 284 (Julian)
constexpr std::int32_t ethiopian_epoch = 1724221; // 1 Meskerem 1, 29 August 8 (Julian)
// Only the sweeps end here; the conversions are also tested up to int_max.
constexpr std::int32_t last_sdn = 536827985;      // 31 December 1,465,072
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

Ymd coptic(std::int32_t sdn) {
    Ymd d{};
    SdnToCoptic(sdn, &d.year, &d.month, &d.day);
    return d;
}

Ymd ethiopian(std::int32_t sdn) {
    Ymd d{};
    SdnToEthiopian(sdn, &d.year, &d.month, &d.day);
    return d;
}

std::int32_t coptic_back(const Ymd& d) {
    return CopticToSdn(d.year, d.month, d.day);
}

std::int32_t ethiopian_back(const Ymd& d) {
    return EthiopianToSdn(d.year, d.month, d.day);
}

// Twelve months of 30 days, then 5 epagomenal days, 6 when the year leaves 3 by 4.
Ymd next_day(Ymd d) {
    // Days before the epoch convert to 0-0-0, so the first day of a sweep is expected to be 1-1-1.
    if (d.year == 0) {
        return {1, 1, 1};
    }
    // Year 1719 leaves 3 by 4 and has a sixth epagomenal day; 1720 leaves 0 and has five.
    const std::int32_t length = d.month < 13 ? 30 : d.year % 4 == 3 ? 6 : 5;
    return tevo_test::day_after(d, length, 13);
}

TEST(Coptic, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        Ymd coptic, ethiopian;
    } cases[] = {
        {2452805, {1719, 10, 7}, {1995, 10, 7}}, // 14 June 2003
        {2452894, {1719, 13, 6}, {1995, 13, 6}}, // 11 September 2003: a sixth epagomenal day
        {2452895, {1720, 1, 1}, {1996, 1, 1}},   {2454355, {1723, 13, 6}, {1999, 13, 6}},
        {2454356, {1724, 1, 1}, {2000, 1, 1}},   // 12 September 2007: the Ethiopian millennium
        {2451545, {1716, 4, 22}, {1992, 4, 22}}, // 1 January 2000
        {coptic_epoch, {1, 1, 1}, {277, 1, 1}},  {coptic_epoch - 1, {0, 0, 0}, {276, 13, 5}},
        {ethiopian_epoch, {0, 0, 0}, {1, 1, 1}}, {ethiopian_epoch - 1, {0, 0, 0}, {0, 0, 0}},
        {int_min, {0, 0, 0}, {0, 0, 0}},         {int_max, {5874494, 2, 20}, {5874770, 2, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coptic(c.sdn), c.coptic) << c.sdn;
        EXPECT_EQ(ethiopian(c.sdn), c.ethiopian) << c.sdn;
    }
}

// A refused date gives 0. Day 6 of month 13 is good in year 3 only: 730 days for two years, 360
// for twelve months and 5 more make 3 * 365 after the epoch. The day after 5874494-2-20 is a real
// date, but its number no longer fits in 32 bits.
TEST(Coptic, ToSdnRefusesWhatIsNoDate) {
    const struct {
        Ymd date;
        std::int32_t sdn;
    } cases[] = {
        {{0, 1, 1}, 0},
        {{-5, 1, 1}, 0},
        {{1, 0, 1}, 0},
        {{1, 14, 1}, 0},
        {{1, 1, 0}, 0},
        {{1, 1, 31}, 0},
        {{1, 13, 6}, 0},
        {{3, 13, 7}, 0},
        {{int_max, 1, 1}, 0},
        {{3, 13, 6}, coptic_epoch + 3 * 365},
        {{5874494, 2, 20}, int_max},
        {{5874494, 2, 21}, 0},
        {{1, 1, 1}, coptic_epoch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coptic_back(c.date), c.sdn) << c.date;
    }
    EXPECT_EQ(EthiopianToSdn(1, 1, 1), ethiopian_epoch);
    EXPECT_EQ(EthiopianToSdn(1995, 13, 6), 2452894);
    EXPECT_EQ(EthiopianToSdn(1996, 13, 6), 0);
}

TEST(Coptic, ReportText) {
    EXPECT_EQ(coptic_report_text(2452805), "Paoni 7, AM 1719");
    EXPECT_EQ(coptic_report_text(2452894), "Nasie 6, AM 1719");
    EXPECT_EQ(coptic_report_text(coptic_epoch - 1), std::nullopt);
    EXPECT_EQ(ethiopian_report_text(2452805), "Sene 7, EC 1995");
    EXPECT_EQ(ethiopian_report_text(2454356), "Meskerem 1, EC 2000");
    EXPECT_EQ(ethiopian_report_text(2452894), "Pagume 6, EC 1995");
    EXPECT_EQ(ethiopian_report_text(ethiopian_epoch - 1), std::nullopt);
}

void sweep(std::int32_t stride) {
    // Each sweep begins at its own epoch, so that the step from 0-0-0 to 1-1-1 is covered too.
    const auto coptic_failures =
        tevo_test::sweep_days(coptic_epoch, last_sdn, stride, coptic, coptic_back, next_day);
    EXPECT_EQ(coptic_failures.count(), 0) << coptic_failures.first();
    const auto ethiopian_failures = tevo_test::sweep_days(ethiopian_epoch, last_sdn, stride,
                                                          ethiopian, ethiopian_back, next_day);
    EXPECT_EQ(ethiopian_failures.count(), 0) << ethiopian_failures.first();
}

TEST(Coptic, DayByDayAndBackSampled) {
    // 9973 shares no factor with the 1461 days of a four-year cycle, so the 53646 Coptic samples
    // reach every place in that cycle, the sixth epagomenal day included.
    sweep(9973);
}

TEST(Coptic, DayByDayAndBackWholeRange) {
    sweep(1);
}

} // namespace
