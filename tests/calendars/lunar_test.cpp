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
        // 14 June 2003: full moon at 11:15:54 UT.
        {"UTC", 2452805, "100% lit, waning; next full moon June 14, 2003, 11:16 UTC"},
        {"Europe/Vienna", 2452805, "100% lit, waxing; next full moon June 14, 2003, 13:16 CEST"},
        // The day after: the next phase is the last quarter, a week on.
        {"UTC", 2452806, "98% lit, waning; next last quarter June 21, 2003, 14:45 UTC"},
        // West of Greenwich the full moon fell on the morning of the 14th too.
        {"America/New_York", 2452805, "100% lit, waning; next full moon June 14, 2003, 07:16 EDT"},
        // 1 January 2000 at Kiritimati (UT + 14).
        {"Pacific/Kiritimati", 2451545,
         "28% lit, waning; next new moon January 7, 2000, 08:14 +14"},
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
void next_phases_against_ephem(int first_year, int last_year) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    std::vector<Phase> phases;
    constexpr double jd_of_1970 = 2440587.5;
    for (const auto& row : tevo_test::ephem_reals("phases " + std::to_string(first_year) + " " +
                                                  std::to_string(last_year))) {
        phases.push_back({std::llround((row.at(1) - jd_of_1970) * seconds_per_day),
                          static_cast<std::int32_t>(row.at(0))});
    }
    std::sort(phases.begin(), phases.end(),
              [](const Phase& a, const Phase& b) { return a.seconds < b.seconds; });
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

} // namespace
