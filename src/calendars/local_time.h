// Moments for the lines that show a time of day: seconds since 1970 (UT) to and
// from Julian Dates, the moments of a civil day's hours in local time, and a
// moment to the nearest minute of local time. Local time is that of the TZ
// environment variable, as the C library reads it (the caller runs tzset).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// Julian Date (UT) of `seconds` since 1970, and back (rounded to the second).
// Domain: the moments of the Gregorian years 1000 to 2800.
double jd_of(std::int64_t seconds);
std::int64_t seconds_of(double jd);

// The moment (seconds since 1970) of `hour`:00 local time on the civil day `sdn`;
// none when the C library cannot give it. Domain: days of the years 1000 to 2800,
// hour [0, 23].
std::optional<std::int64_t> local_moment(std::int64_t sdn, int hour);

// `seconds` rounded to the nearest minute, half a minute up, for every moment
// before 1970 too.
std::int64_t nearest_minute(std::int64_t seconds);

// The local time of `seconds` rounded to the nearest minute, with the zone's
// abbreviation ("CEST", "+14"); none when the C library cannot give it.
struct LocalMinute {
    std::tm time;
    char zone[64];
};
std::optional<LocalMinute> local_minute(std::int64_t seconds);
