#include "calendars/bahai.h"

#include "day_sweep.h"
#include "oracle_tables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using tevo_test::Ymd;

constexpr std::int32_t naw_ruz_1844 = 2394647;  // 21 March 1844, BE 1
constexpr std::int32_t naw_ruz_2015 = 2457103;  // 21 March 2015, BE 172
constexpr std::int32_t last_published_be = 189; // 2032

Ymd bahai(std::int32_t sdn) {
    Ymd d{};
    SdnToBahai(sdn, &d.year, &d.month, &d.day);
    return d;
}

std::int32_t back(const Ymd& d) {
    return BahaiToSdn(d.year, d.month, d.day);
}

// Months 1 to 18, Ayyám-i-Há (month 0) until 19 days before the next Naw-Rúz, then
// month 19. The year's length itself is held against the references below.
Ymd next_day(Ymd d) {
    if (d.year == 0) {
        return {1, 1, 1};
    }
    ++d.day;
    if (d.month == 0) {
        const std::int32_t next_year =
            d.year == 956 ? bahai_last_sdn() + 1 : BahaiToSdn(d.year + 1, 1, 1);
        const std::int32_t ayyam_i_ha = next_year - BahaiToSdn(d.year, 1, 1) - 19 * 19;
        return d.day > ayyam_i_ha ? Ymd{d.year, 19, 1} : d;
    }
    if (d.month != 0 && d.day > 19) {
        d.day = 1;
        d.month = d.month == 18 ? 0 : d.month == 19 ? 1 : d.month + 1;
        d.year += d.month == 1 ? 1 : 0;
    }
    return d;
}

TEST(Bahai, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        Ymd date;
    } cases[] = {
        {2452805, {160, 5, 10}}, // 14 June 2003
        {2452697, {159, 0, 1}},  // 26 February 2003
        {2452701, {159, 19, 1}}, // 2 March 2003
        {2452719, {159, 19, 19}},
        {naw_ruz_1844, {1, 1, 1}},
        {naw_ruz_1844 - 1, {0, 0, 0}},
        {naw_ruz_2015, {172, 1, 1}},
        {2460390, {181, 1, 1}},  // 20 March 2024: the equinox at 06:36 in Tehran
        {2460367, {180, 0, 1}},  // 26 February 2024: four days of Ayyám-i-Há
        {2460371, {180, 19, 1}}, // 1 March 2024
        // 2026: the published Naw-Rúz, 21 March, where equinox and sunset are seconds
        // apart; Ayyám-i-Há 182 has five days, 183 four.
        {2461120, {182, 19, 19}}, // 20 March 2026
        {2461121, {183, 1, 1}},
        {2461097, {182, 0, 1}}, // 25 February 2026
        {2461101, {182, 0, 5}}, // 1 March 2026
        {2461102, {182, 19, 1}},
        {2461463, {183, 0, 1}}, // 26 February 2027
        {2461466, {183, 0, 4}}, // 1 March 2027
        {2461467, {183, 19, 1}},
        {2461485, {183, 19, 19}}, // 20 March 2027
        {2461486, {184, 1, 1}},
        {2463312, {189, 1, 1}}, // 20 March 2032, the last published day
        {2463677, {190, 1, 1}}, // 20 March 2033, reckoned
        {bahai_last_sdn(), {956, 19, 19}},
        {bahai_last_sdn() + 1, {0, 0, 0}},
        {std::numeric_limits<std::int32_t>::min(), {0, 0, 0}},
        {std::numeric_limits<std::int32_t>::max(), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bahai(c.sdn), c.date) << c.sdn;
    }
}

TEST(Bahai, ToSdnRefusesWhatIsNoDate) {
    const Ymd refused[] = {{0, 1, 1},    {957, 1, 1}, {160, -1, 1}, {160, 20, 1}, {160, 1, 0},
                           {160, 1, 20}, {159, 0, 5}, {180, 0, 5},  {183, 0, 5}};
    for (const Ymd& d : refused) {
        EXPECT_EQ(back(d), 0) << d;
    }
    EXPECT_EQ(back({160, 0, 5}), 2453066); // 1 March 2004: the old rule's fifth day
    EXPECT_EQ(back({182, 0, 5}), 2461101); // 1 March 2026: the published year's fifth day
}

TEST(Bahai, ReportText) {
    EXPECT_EQ(bahai_report_text(2452805), "‘Izzat (10) of Núr (5), BE 160, year Jád");
    EXPECT_EQ(bahai_report_text(2452699), "Ayyám-i-Há 3, BE 159, year Abad");
    EXPECT_EQ(bahai_report_text(naw_ruz_1844), "Bahá (1) of Bahá (1), BE 1, year Alif");
    EXPECT_EQ(bahai_report_text(naw_ruz_1844 - 1), std::nullopt);
}

void sweep(std::int32_t stride) {
    const auto failures =
        tevo_test::sweep_days(naw_ruz_1844, bahai_last_sdn(), stride, bahai, back, next_day);
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(Bahai, DayByDayAndBackSampled) {
    sweep(997);
}

TEST(Bahai, DayByDayAndBackWholeRange) {
    sweep(1);
}

// Before BE 172, every day against the Emacs calendar's fixed 21 March rule.
void days_against_emacs(std::int32_t stride) {
    TEVO_REQUIRE_REFERENCE(tevo_test::emacs_present(), "emacs-nox");
    const std::int32_t last = naw_ruz_2015 - 1;
    const auto table = tevo_test::emacs_table("emacs_bahai.el", naw_ruz_1844, last, stride);
    ASSERT_EQ(table.size(), static_cast<std::size_t>((last - naw_ruz_1844) / stride + 1));
    tevo_test::Failures failures;
    for (const auto& row : table) {
        const Ymd want{static_cast<std::int32_t>(row.at(1)), static_cast<std::int32_t>(row.at(2)),
                       static_cast<std::int32_t>(row.at(3))};
        if (bahai(static_cast<std::int32_t>(row[0])) != want) {
            failures.add(row[0], ": ", bahai(static_cast<std::int32_t>(row[0])), ", Emacs ", want);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(BahaiReference, OldRuleOfEmacsSampled) {
    days_against_emacs(97);
}

TEST(BahaiReference, OldRuleOfEmacsWholeRange) {
    days_against_emacs(1);
}

// From BE 172 on, Naw-Rúz against the Tehran-sunset rule applied to ephem's
// equinox and sunset, and against convertdate's. Where the equinox comes within
// half an hour of sunset convertdate's sunset model may place Naw-Rúz a day later;
// ephem, whose sunset is that of the standard refraction, decides there, but for
// the published years BE 172 to 189, where the published day stands (BE 183:
// 21 March 2026, the equinox seconds from sunset).
TEST(BahaiReference, NawRuzOfEphemAndConvertdate) {
    const auto rule = tevo_test::ephem_table("nawruz 172 956");
    TEVO_REQUIRE_REFERENCE(!rule.empty(), "python3-ephem");
    const auto other =
        tevo_test::reference_table(tevo_test::python_command("convertdate_bahai.py", "172 956"));
    TEVO_REQUIRE_REFERENCE(!other.empty(), "python3-convertdate");
    ASSERT_EQ(rule.size(), 785u);
    ASSERT_EQ(other.size(), 785u);
    constexpr std::int64_t close_minutes = 30;
    tevo_test::Failures failures;
    for (std::size_t i = 0; i < rule.size(); ++i) {
        const auto year = static_cast<std::int32_t>(rule[i].at(0));
        const std::int32_t ours = BahaiToSdn(year, 1, 1);
        const bool close = rule[i].at(2) < close_minutes;
        const bool published = year <= last_published_be;
        if ((ours != rule[i].at(1) && !(close && published)) ||
            (ours != other[i].at(1) && !(close && other[i][1] == ours + 1))) {
            failures.add("BE ", year, ": ", ours, ", ephem ", rule[i][1], ", convertdate ",
                         other[i][1]);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

} // namespace
