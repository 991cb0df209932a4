/*
 * Holds the Persian conversions against known dates, against a walk through their whole range and
 * against year starts from two outside sources. `persian` and `back` wrap the two directions in
 * one date type, so that the sweep can compare them with `next_day`, which derives each following
 * date from month lengths. The sweep and the ephem comparison each run once on a sample and once
 * over all years from 379 to 2178.
 */
#include "calendars/persian.h"

#include "day_sweep.h"
#include "oracle_tables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

namespace {

using tevo_test::Ymd;

Ymd persian(std::int32_t sdn) {
    Ymd d{};
    SdnToPersian(sdn, &d.year, &d.month, &d.day);
    return d;
}

std::int32_t back(const Ymd& d) {
    return PersianToSdn(d.year, d.month, d.day);
}

// Six months of 31 days, five of 30, then Esfand until the next 1 Farvardin; the
// year's length itself is held against the references below.
Ymd next_day(Ymd d) {
    // A day outside the range converts to 0/0/0; its successor is taken as the first date of the
    // range.
    if (d.year == 0) {
        return {379, 1, 1};
    }
    // Esfand's length is the distance from its first day to the next new year: for 1403, 2460756 -
    // 2460726 = 30. Year 2179 is refused with 0, so for 2178 the day after the last one stands in
    // for its start.
    const auto esfand = [&] {
        const std::int32_t next_year =
            d.year == 2178 ? persian_last_sdn() + 1 : PersianToSdn(d.year + 1, 1, 1);
        return next_year - PersianToSdn(d.year, 12, 1);
    };
    const std::int32_t length = d.month <= 6 ? 31 : d.month <= 11 ? 30 : esfand();
    return tevo_test::day_after(d, length, 12);
}

TEST(Persian, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        Ymd date;
    } cases[] = {
        {2452805, {1382, 3, 24}}, // 14 June 2003
        {2460756, {1404, 1, 1}},  // 21 March 2025: the equinox at 12:31 in Tehran
        {2460755, {1403, 12, 30}},
        {2451545, {1378, 10, 11}}, // 1 January 2000
        {persian_first_sdn(), {379, 1, 1}},
        {persian_first_sdn() - 1, {0, 0, 0}},
        {persian_last_sdn(), {2178, 12, 29}},
        {persian_last_sdn() + 1, {0, 0, 0}},
        {std::numeric_limits<std::int32_t>::min(), {0, 0, 0}},
        {std::numeric_limits<std::int32_t>::max(), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(persian(c.sdn), c.date) << c.sdn;
    }
}

TEST(Persian, ToSdnRefusesWhatIsNoDate) {
    // The first two dates lie just outside the supported years; the last is refused because 1402
    // has only 29 days in Esfand, while the same day of 1403 is accepted below.
    const Ymd refused[] = {{378, 12, 29}, {2179, 1, 1},  {1382, 0, 1},  {1382, 13, 1},
                           {1382, 1, 0},  {1382, 1, 32}, {1382, 7, 31}, {1402, 12, 30}};
    for (const Ymd& d : refused) {
        EXPECT_EQ(back(d), 0) << d;
    }
    EXPECT_EQ(back({1403, 12, 30}), 2460755);
}

TEST(Persian, ReportText) {
    EXPECT_EQ(persian_report_text(2452805), "Khordad 24, AP 1382");
    EXPECT_EQ(persian_report_text(2460755), "Esfand 30, AP 1403");
    EXPECT_EQ(persian_report_text(persian_first_sdn() - 1), std::nullopt);
}

void sweep(std::int32_t stride) {
    const auto failures = tevo_test::sweep_days(persian_first_sdn(), persian_last_sdn(), stride,
                                                persian, back, next_day);
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(Persian, DayByDayAndBackSampled) {
    sweep(997);
}

TEST(Persian, DayByDayAndBackWholeRange) {
    sweep(1);
}

// The official year starts of 1925 to 2088 follow the 33-year arithmetic rule of
// jalaali-js.
TEST(PersianReference, YearStartsOfJalaali) {
    const auto table = tevo_test::checked_in_table("jalaali_year_starts.txt");
    // 1925 to 2088 makes 164 rows. Without this check an empty table would pass, as the loop would
    // compare nothing.
    ASSERT_EQ(table.size(), 164u);
    for (const auto& row : table) {
        EXPECT_EQ(PersianToSdn(static_cast<std::int32_t>(row.at(0)), 1, 1), row.at(1)) << row[0];
    }
}

// Every year start against the noon rule applied to ephem's equinox. An equinox
// within a minute of noon is left undecided: the two theories differ by seconds.
void year_starts_against_ephem(std::int32_t first, std::int32_t last) {
    const auto table =
        tevo_test::ephem_table("nowruz " + std::to_string(first) + " " + std::to_string(last));
    // Must come before the size check: without ephem the table is empty, which would otherwise
    // count as a failure.
    TEVO_REQUIRE_REFERENCE(!table.empty(), "python3-ephem");
    ASSERT_EQ(table.size(), static_cast<std::size_t>(last - first + 1));
    tevo_test::Failures failures;
    for (const auto& row : table) {
        const auto year = static_cast<std::int32_t>(row.at(0));
        // Excuses only a mismatch; the year is still compared.
        const bool undecided = row.at(2) < 1;
        if (PersianToSdn(year, 1, 1) != static_cast<std::int32_t>(row.at(1)) && !undecided) {
            failures.add("AP ", year, ": ", PersianToSdn(year, 1, 1), ", ephem ", row.at(1));
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(PersianReference, YearStartsOfEphemSampled) {
    year_starts_against_ephem(1370, 1420);
}

TEST(PersianReference, YearStartsOfEphemWholeRange) {
    year_starts_against_ephem(379, 2178);
}

} // namespace
