// The Lunar line: the Moon's phase to the minute, by module `astronomy`. The line
// is reckoned for one instant, noon local time of the day: the fraction of the
// Moon's disk lit then, and whether the Moon waxes (from a new moon to the next
// full moon) or wanes then, by the moments of the phases. Then the principal phase
// (new moon, first quarter, full moon, last quarter) that falls on the day, from
// local midnight to midnight, as the day's phase with its local time; on a day
// without one, the next one after noon, with its local date and time. Times are
// rounded to the nearest minute, and a phase belongs to the day of its rounded
// minute. Local time is that of the TZ environment variable, as the C library
// reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The moment (UT, as seconds since 1970) of the first principal phase at or after
// `after` (seconds since 1970, UT), and which phase it is [0, 3]: 0 new moon,
// 1 first quarter, 2 full moon, 3 last quarter. Domain: moments of the Gregorian
// years 1000 to 2800.
struct NextPhase {
    std::int64_t seconds;
    std::int32_t phase;
};
NextPhase next_principal_phase(std::int64_t after);

// The Lunar line, "100% lit, waning; full moon today, 11:16 UTC" on the day of a
// phase, else "98% lit, waning; next last quarter June 21, 2003, 14:45 UTC". nullopt for a day
// outside the Gregorian years 1000 to 2800, where the report leaves the line out, and for a day
// whose local time the C library cannot give. Domain: every std::int32_t.
std::optional<std::string> lunar_report_text(std::int32_t sdn);
