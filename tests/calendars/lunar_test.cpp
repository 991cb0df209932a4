#include "calendars/lunar.h"

#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

constexpr std::int64_t seconds_per_day = 86400;

void set_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

TEST(Lunar, ReportText) {
    const struct {
        const char* zone;
        std::int32_t sdn;
        const char* text;
    } cases[] = {
        // 14 June 2003: full moon at 11:15:54 UT, the day's phase wherever that is
        // 14 June; at noon it has passed in UTC and New York, not yet in Vienna.
        {"UTC", 2452805, "100% lit, waning; full moon today, 11:16 UTC"},
        {"Europe/Vienna", 2452805, "100% lit, waxing; full moon today, 13:16 CEST"},
        // The day after: the next phase is the last quarter, a week on.
        {"UTC", 2452806, "98% lit, waning; next last quarter June 21, 2003, 14:45 UTC"},
        // West of Greenwich the full moon fell on the morning of the 14th too.
        {"America/New_York", 2452805, "100% lit, waning; full moon today, 07:16 EDT"},
        // 1 January 2000 at Kiritimati (UT + 14).
        {"Pacific/Kiritimati", 2451545,
         "28% lit, waning; next new moon January 7, 2000, 08:14 +14"},
        // Before 1970 too the minute is the nearest: the quarter of 4 October 1901
        // at 20:52:32 UT.
        {"UTC", 2415661, "65% lit, waning; next last quarter October 4, 1901, 20:53 UTC"},
        {"UTC", 2415662, "54% lit, waning; last quarter today, 20:53 UTC"},
        // 3 September 1929: new moon at 11:47 UT, so at noon the Moon waxes.
        {"UTC", 2425858, "0% lit, waxing; new moon today, 11:47 UTC"},
    };
    for (const auto& c : cases) {
        set_zone(c.zone);
        EXPECT_EQ(lunar_report_text(c.sdn), c.text) << c.zone << " " << c.sdn;
    }
}

TEST(Lunar, NoLineOutsideTheAstronomicalYears) {
    set_zone("UTC");
    const std::int32_t outside[] = {2086302, 2744105, 0, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t sdn : outside) {
        EXPECT_EQ(lunar_report_text(sdn), std::nullopt) << sdn;
    }
    EXPECT_NE(lunar_report_text(2086303), std::nullopt); // 1 January 1000
    EXPECT_NE(lunar_report_text(2744104), std::nullopt); // 31 December 2800
}

struct Phase {
    std::int64_t seconds; // since 1970, UT
    std::int32_t phase;
};

bool matches(const NextPhase& ours, const Phase& theirs) {
    constexpr std::int64_t tolerance = 120; // two minutes
    return ours.phase == theirs.phase && std::llabs(ours.seconds - theirs.seconds) <= tolerance;
}

// From each day's midnight (UT) the next principal phase is ephem's next one, to
// within two minutes; when ephem's falls within those two minutes of midnight, ours
// may have fallen just before it and be the one after, and the other way round.
// ephem's principal phases of the Gregorian years `first_year` to `last_year`, in
// the order of time.
std::vector<Phase> ephem_phases(int first_year, int last_year) {
    std::vector<Phase> phases;
    constexpr double jd_of_1970 = 2440587.5;
    for (const auto& row : tevo_test::ephem_reals("phases " + std::to_string(first_year) + " " +
                                                  std::to_string(last_year))) {
        phases.push_back({std::llround((row.at(1) - jd_of_1970) * seconds_per_day),
                          static_cast<std::int32_t>(row.at(0))});
    }
    std::sort(phases.begin(), phases.end(),
              [](const Phase& a, const Phase& b) { return a.seconds < b.seconds; });
    return phases;
}

void next_phases_against_ephem(int first_year, int last_year) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    const std::vector<Phase> phases = ephem_phases(first_year, last_year);
    ASSERT_GT(phases.size(), static_cast<std::size_t>(48 * (last_year - first_year)));
    tevo_test::Failures failures;
    std::size_t next = 0;
    const std::int64_t first_midnight =
        (phases.front().seconds / seconds_per_day + 1) * seconds_per_day;
    for (std::int64_t midnight = first_midnight; midnight < phases[phases.size() - 2].seconds;
         midnight += seconds_per_day) {
        while (phases[next].seconds < midnight) {
            ++next;
        }
        const NextPhase ours = next_principal_phase(midnight);
        if (!matches(ours, phases[next]) && !matches(ours, phases[next + 1]) &&
            !(next > 0 && matches(ours, phases[next - 1]))) {
            failures.add("from ", midnight, ": phase ", ours.phase, " at ", ours.seconds,
                         ", ephem phase ", phases[next].phase, " at ", phases[next].seconds);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(LunarReference, NextPhasesOfEphemSampled) {
    next_phases_against_ephem(2000, 2004);
}

TEST(LunarReference, NextPhasesOfEphemWholeRange) {
    next_phases_against_ephem(1900, 2100);
}

// At noon UTC of every day the Lunar line's word is that of ephem's phases: waxing
// when the last new or full moon before noon was a new moon. Within two minutes
// of a new or full moon the word may be either.
void words_against_ephem(int first_year, int last_year) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    set_zone("UTC");
    const std::vector<Phase> phases = ephem_phases(first_year, last_year);
    ASSERT_GT(phases.size(), static_cast<std::size_t>(48 * (last_year - first_year)));
    constexpr std::int32_t sdn_of_1970 = 2440588;
    constexpr std::int64_t noon = seconds_per_day / 2;
    constexpr std::int64_t close = 120;
    tevo_test::Failures failures;
    std::size_t after = 0;        // the first phase after noon
    std::int32_t last_major = -1; // the last new (0) or full (2) moon before noon
    for (std::int64_t day = phases.front().seconds / seconds_per_day + 1;
         day * seconds_per_day + noon < phases.back().seconds; ++day) {
        const std::int64_t midday = day * seconds_per_day + noon;
        bool near = false;
        for (; phases[after].seconds < midday; ++after) {
            if (phases[after].phase % 2 == 0) {
                last_major = phases[after].phase;
            }
        }
        for (std::size_t i = after > 0 ? after - 1 : 0; i <= after; ++i) {
            near = near ||
                   (phases[i].phase % 2 == 0 && std::llabs(phases[i].seconds - midday) <= close);
        }
        if (near || last_major < 0) {
            continue;
        }
        const auto sdn = static_cast<std::int32_t>(day + sdn_of_1970);
        const std::string line = lunar_report_text(sdn).value_or("");
        const bool waxing = line.find("waxing") != std::string::npos;
        if (waxing != (last_major == 0)) {
            failures.add(sdn, ": ", line);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(LunarReference, WordsOfEphemSampled) {
    words_against_ephem(2000, 2004);
}

TEST(LunarReference, WordsOfEphemWholeRange) {
    words_against_ephem(1900, 2100);
}

} // namespace
