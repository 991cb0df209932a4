// The Lunar line: the Moon's phase to the minute, by module `astronomy`. For a
// day it gives the fraction of the Moon's disk lit at noon local time, whether
// the Moon waxes or wanes then, and the next principal phase (new moon, first
// quarter, full moon, last quarter) from the day's local midnight on, with its
// local date and time to the minute; local time is that of the TZ environment
// variable, as the C library reads it.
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

// The Lunar line, "100% lit, waxing; next full moon June 14, 2003, 11:16 UTC"; the
// minute is rounded. nullopt for a day outside the Gregorian years 1000 to 2800,
// where the report leaves the line out, and for a day whose local time the C
// library cannot give. Domain: every std::int32_t.
std::optional<std::string> lunar_report_text(std::int32_t sdn);
