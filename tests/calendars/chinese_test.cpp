#include "calendars/chinese.h"

#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

// Found by argument-dependent lookup, as ChineseDate is, in the global namespace.
static bool operator==(const ChineseDate& a, const ChineseDate& b) {
    return a.year == b.year && a.month == b.month && a.leap == b.leap && a.day == b.day;
}

static std::ostream& operator<<(std::ostream& out, const ChineseDate& d) {
    return out << d.year << (d.leap ? " leap " : " ") << d.month << "-" << d.day;
}

namespace {

using tevo_test::Failures;

TEST(Chinese, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        ChineseDate date;
    } cases[] = {
        {2452805, {2003, 5, false, 15}}, // 14 June 2003
        {2460351, {2024, 1, false, 1}},  // 10 February 2024: New Year
        {2460350, {2023, 12, false, 30}},
        {2460026, {2023, 2, true, 1}},  // 22 March 2023: a leap second month
        {2463954, {2033, 11, true, 1}}, // 22 December 2033: the rare leap eleventh month
        {2472635, {2057, 9, false, 1}}, // 28 September 2057: new moon at 23:59:50
        {chinese_first_sdn(), {1000, 1, false, 1}},
        {chinese_first_sdn() - 1, {0, 0, false, 0}},
        {chinese_last_sdn(),
         {2799, 12, false, chinese_last_sdn() - ChineseToSdn({2799, 12, false, 1}) + 1}},
        {chinese_last_sdn() + 1, {0, 0, false, 0}},
        {std::numeric_limits<std::int32_t>::min(), {0, 0, false, 0}},
        {std::numeric_limits<std::int32_t>::max(), {0, 0, false, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdnToChinese(c.sdn), c.date) << c.sdn;
    }
}

TEST(Chinese, ToSdnRefusesWhatIsNoDate) {
    const ChineseDate refused[] = {{999, 12, false, 1},  {2800, 1, false, 1}, {2003, 0, false, 1},
                                   {2003, 13, false, 1}, {2003, 5, true, 1},  {2003, 5, false, 0},
                                   {2003, 5, false, 31}};
    for (const ChineseDate& d : refused) {
        EXPECT_EQ(ChineseToSdn(d), 0) << d;
    }
    EXPECT_EQ(ChineseToSdn({2033, 11, true, 1}), 2463954);
}

TEST(Chinese, CycleOfSixty) {
    EXPECT_EQ(chinese_cycle_year(1984), 1);
    EXPECT_EQ(chinese_cycle_year(2003), 20);
    EXPECT_EQ(chinese_cycle_year(2043), 60);
    EXPECT_EQ(chinese_cycle_year(1000), 37); // Geng-Zi
}

TEST(Chinese, ReportText) {
    EXPECT_EQ(chinese_report_text(2452805), "Gui-Wei (Goat) year, month 5, day 15");
    EXPECT_EQ(chinese_report_text(2460351), "Jia-Chen (Dragon) year, month 1, day 1");
    EXPECT_EQ(chinese_report_text(2460026), "Gui-Mao (Rabbit) year, leap month 2, day 1");
    EXPECT_EQ(chinese_report_text(chinese_first_sdn() - 1), std::nullopt);
}

// Each day is the day after the one before, or day 1 of the month that follows a
// month of 29 or 30 days: a leap month of the same number, or the next number; a
// year has 12 or 13 months and begins with month 1; and ChineseToSdn leads back.
void sweep(std::int32_t stride) {
    const std::int32_t first = chinese_first_sdn() + 1;
    const std::int32_t last = chinese_last_sdn();
    const Failures found = tevo_test::sweep_in_two(
        first, last, [stride, first](std::int32_t lo, std::int32_t hi, Failures& failures) {
            const std::int64_t offset = (std::int64_t{lo} - first) % stride;
            for (std::int64_t s = offset == 0 ? lo : lo + stride - offset; s <= hi; s += stride) {
                const auto sdn = static_cast<std::int32_t>(s);
                const ChineseDate before = SdnToChinese(sdn - 1);
                const ChineseDate got = SdnToChinese(sdn);
                const bool next_day = got.year == before.year && got.month == before.month &&
                                      got.leap == before.leap && got.day == before.day + 1;
                const bool next_month =
                    got.day == 1 && (before.day == 29 || before.day == 30) &&
                    ((got.year == before.year && got.month == before.month && got.leap &&
                      !before.leap) ||
                     (got.year == before.year && got.month == before.month + 1 && !got.leap) ||
                     (got.year == before.year + 1 && got.month == 1 && !got.leap &&
                      before.month == 12));
                const std::int32_t back = ChineseToSdn(got);
                if (!(next_day || next_month) || back != sdn) {
                    failures.add(sdn, ": ", got, " after ", before, ", back ", back);
                }
            }
        });
    EXPECT_EQ(found.count(), 0) << found.first();
}

TEST(Chinese, DayByDayAndBackSampled) {
    sweep(997);
}

TEST(Chinese, DayByDayAndBackWholeRange) {
    sweep(1);
}

// The reference tables hold "sdn year month leap day".
ChineseDate reference_date(const std::vector<std::int64_t>& row) {
    return {static_cast<std::int32_t>(row.at(1)), static_cast<std::int32_t>(row.at(2)),
            row.at(3) != 0, static_cast<std::int32_t>(row.at(4))};
}

// The months a reference numbers otherwise, its leap month put elsewhere, though
// they begin on the same day: the days we begin them on.
std::vector<std::int32_t> renumbered_months(const std::vector<std::vector<std::int64_t>>& table) {
    std::vector<std::int32_t> starts;
    for (const auto& row : table) {
        const ChineseDate ours = SdnToChinese(static_cast<std::int32_t>(row.at(0)));
        const ChineseDate theirs = reference_date(row);
        if (ours.day == 1 && theirs.day == 1 &&
            (ours.month != theirs.month || ours.leap != theirs.leap)) {
            starts.push_back(static_cast<std::int32_t>(row[0]));
        }
    }
    return starts;
}

// The month starts that a reference and we place a day apart, as the days we begin
// them on. Every day on which we differ must lie in such a month of ours, or be the
// day before it, or in one of the `renumbered` months.
std::vector<std::int32_t> disputed_months(const std::vector<std::vector<std::int64_t>>& table,
                                          const std::vector<std::int32_t>& renumbered = {}) {
    std::vector<std::int32_t> starts;
    for (const auto& row : table) {
        const auto sdn = static_cast<std::int32_t>(row.at(0));
        const ChineseDate ours = SdnToChinese(sdn);
        const ChineseDate theirs = reference_date(row);
        if ((ours.day == 1) != (theirs.day == 1)) {
            // Theirs begins today and ours tomorrow (ours is the last day of a month)
            // or began yesterday; or ours begins today.
            const std::int32_t start = ours.day == 1 ? sdn : ours.day == 2 ? sdn - 1 : sdn + 1;
            if (std::find(starts.begin(), starts.end(), start) == starts.end()) {
                starts.push_back(start);
            }
        }
    }
    Failures failures;
    for (const auto& row : table) {
        const auto sdn = static_cast<std::int32_t>(row.at(0));
        const ChineseDate ours = SdnToChinese(sdn);
        if (ours == reference_date(row)) {
            continue;
        }
        const auto in = [&](std::int32_t start) {
            return std::find(starts.begin(), starts.end(), start) != starts.end();
        };
        const bool was_renumbered =
            std::find(renumbered.begin(), renumbered.end(), sdn - ours.day + 1) != renumbered.end();
        if (!in(sdn - ours.day + 1) && !in(sdn + 1) && !was_renumbered) {
            failures.add(sdn, ": ", ours, ", the reference ", reference_date(row));
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
    return starts;
}

// Where a reference begins a month a day before or after us, ephem decides: its new
// moon must fall on the day we begin the month on, within `minutes` of midnight at
// 120 E, where the theories' few seconds or a minute tip the balance. Within one
// minute of midnight either day stands: the theories and their Delta T differ by
// that much in the centuries far from ours.
void months_decided_by_ephem(const std::vector<std::int32_t>& starts, int minutes) {
    if (starts.empty()) {
        return;
    }
    std::string days;
    for (std::int32_t start : starts) {
        days += ' ';
        days += std::to_string(start);
    }
    const auto moons = tevo_test::ephem_table("newmoons" + days);
    TEVO_REQUIRE_REFERENCE(!moons.empty(), "python3-ephem");
    ASSERT_EQ(moons.size(), starts.size());
    Failures failures;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // "day minutes": the day at 120 E of the new moon nearest the start, and the
        // minutes from it to the nearer midnight.
        const bool undecided = moons[i].at(1) == 0; // within a minute: either day
        if ((moons[i].at(0) != starts[i] || moons[i].at(1) > minutes) && !undecided) {
            failures.add("the month we begin on ", starts[i], ": ephem's new moon on ", moons[i][0],
                         ", ", moons[i][1], " minutes from midnight");
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

void against_emacs(std::int32_t first, std::int32_t last, std::int32_t stride,
                   std::size_t most_differences) {
    TEVO_REQUIRE_REFERENCE(tevo_test::emacs_present(), "emacs-nox");
    const auto table = tevo_test::emacs_table("emacs_chinese.el", first, last, stride);
    ASSERT_EQ(table.size(), static_cast<std::size_t>((last - first) / stride + 1));
    const auto starts = disputed_months(table);
    EXPECT_LE(starts.size(), most_differences);
    months_decided_by_ephem(starts, 10);
}

constexpr std::int32_t year_1900 = 2415021;
constexpr std::int32_t year_2101 = 2488070;

// From 1900 to 2100 the Emacs calendar and we agree on every day.
TEST(ChineseReference, EmacsOf1900To2100Sampled) {
    against_emacs(year_1900, year_2101 - 1, 7, 0);
}

TEST(ChineseReference, EmacsOf1900To2100WholeRange) {
    against_emacs(year_1900, year_2101 - 1, 1, 0);
}

// Over the whole range, a month in fifty years or so begins a day apart, each time
// on a new moon within minutes of midnight.
TEST(ChineseReference, EmacsWholeRange) {
    against_emacs(chinese_first_sdn(), chinese_last_sdn(), 1, 40);
}

// The rows "sdn year month leap day" of every day from the first row's to `last`,
// of rows that give the first day and each day that begins a month: within a
// month the day counts on and the rest stays.
std::vector<std::vector<std::int64_t>>
days_of_months(const std::vector<std::vector<std::int64_t>>& months, std::int64_t last) {
    std::vector<std::vector<std::int64_t>> days;
    for (std::size_t m = 0; m < months.size(); ++m) {
        const std::int64_t end = m + 1 < months.size() ? months[m + 1].at(0) : last + 1;
        for (std::int64_t sdn = months[m].at(0); sdn < end; ++sdn) {
            std::vector<std::int64_t> row = months[m];
            row.at(0) = sdn;
            row.at(4) += sdn - months[m][0];
            days.push_back(row);
        }
    }
    return days;
}

// lunar-javascript from 1929, when China's reckoning moved to 120 E (before it,
// that package follows the older meridian of Beijing).
TEST(ChineseReference, LunarJavascript) {
    constexpr std::int32_t year_1929 = 2425613;
    const auto table =
        days_of_months(tevo_test::checked_in_table("lunar_javascript_months.txt"), year_2101 - 1);
    ASSERT_FALSE(table.empty());
    ASSERT_EQ(table.front().at(0), year_1929);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(year_2101 - year_1929));
    const auto starts = disputed_months(table);
    EXPECT_LE(starts.size(), 1u); // September 2057
    months_decided_by_ephem(starts, 1);
}

// Where a reference puts the leap month elsewhere, ephem decides: each month of
// ours among `starts` holds none of ephem's principal terms (the Sun at a multiple
// of 30 degrees, on its day at 120 E) when it is our leap month, and one or more
// when it is not.
void leap_months_decided_by_ephem(const std::vector<std::int32_t>& starts) {
    constexpr double jd_to_day_at_120_east = 8.0 / 24 + 0.5;
    Failures failures;
    for (const std::int32_t start : starts) {
        const ChineseDate month = SdnToChinese(start);
        const std::int32_t end = SdnToChinese(start + 29).day == 1 ? start + 29 : start + 30;
        const auto terms = tevo_test::ephem_reals("terms " + std::to_string(month.year) + " " +
                                                  std::to_string(month.year + 1) + " 30");
        TEVO_REQUIRE_REFERENCE(!terms.empty(), "python3-ephem");
        int held = 0;
        for (const auto& term : terms) {
            const auto day =
                static_cast<std::int32_t>(std::floor(term.at(1) + jd_to_day_at_120_east));
            held += day >= start && day < end ? 1 : 0;
        }
        if ((held == 0) != month.leap) {
            failures.add("the month we begin on ", start, ", ", month, ": ", held,
                         " principal terms by ephem");
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// Node's built-in ICU. Before 1929 it reckons the days, as the almanacs of the
// time did, at the meridian of Beijing (116 degrees 25' east), whose midnight
// comes some 14 minutes after ours at 120 E; after, its new moons and terms are a
// simpler theory's. Where it begins a month a day apart from us, or puts the leap
// month elsewhere (1987: ours, as published, after month 6; ICU's after month 7),
// ephem decides, the new moons within 15 minutes of midnight.
void against_icu(std::int32_t first, std::int32_t last, std::size_t most_differences) {
    const auto table = tevo_test::icu_table("chinese", first, last, 1);
    TEVO_REQUIRE_REFERENCE(!table.empty(), "node with ICU's chinese calendar");
    ASSERT_EQ(table.size(), static_cast<std::size_t>(last - first + 1));
    const auto renumbered = renumbered_months(table);
    const auto starts = disputed_months(table, renumbered);
    EXPECT_LE(starts.size() + renumbered.size(), most_differences);
    constexpr int icu_minutes = 15;
    months_decided_by_ephem(starts, icu_minutes);
    leap_months_decided_by_ephem(renumbered);
}

TEST(ChineseReference, IcuOf2000To2030) {
    constexpr std::int32_t year_2000 = 2451545;
    constexpr std::int32_t year_2031 = 2462868;
    against_icu(year_2000, year_2031 - 1, 4);
}

TEST(ChineseReference, IcuOf1900To2100WholeRange) {
    against_icu(year_1900, year_2101 - 1, 18);
}

} // namespace
