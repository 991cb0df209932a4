// The proleptic Gregorian calendar in 64-bit arithmetic, for the calendars that
// are reckoned from Gregorian dates (the Gregorian year of an equinox, the ISO week
// year): exact for every std::int32_t serial day number, beyond the range in which
// the 32-bit Julian Day Number routines are exact. Years are astronomical: 0 is
// 1 BC, -1 is 2 BC.
#pragma once

#include <cstdint>

struct CivilDate {
    std::int64_t year;  // astronomical
    std::int32_t month; // [1, 12]
    std::int32_t day;   // [1, 31]
};

// Domain: every std::int64_t from -2^60 to 2^60 (years of about +-3 * 10^15).
CivilDate civil_from_sdn(std::int64_t sdn);

// Domain: years within +-2^50, month [1, 12], day [1, 31]; a day past the end of
// its month counts on into the next one.
std::int64_t sdn_from_civil(std::int64_t year, std::int32_t month, std::int32_t day);

// The historical year (no year 0, -1 is 1 BC) of an astronomical year. Domain:
// years -2^31 + 1 to 2^31 - 1.
constexpr std::int32_t historical_year(std::int64_t astronomical) {
    return static_cast<std::int32_t>(astronomical > 0 ? astronomical : astronomical - 1);
}

// The day of the week, 0 for Monday to 6 for Sunday (serial day number 0 was a
// Monday). Domain: every std::int64_t.
std::int32_t monday_weekday(std::int64_t sdn);

// Division rounding toward minus infinity, and the remainder that goes with it
// (the sign of `divisor`). Domain: divisor > 0.
std::int64_t floor_div(std::int64_t dividend, std::int64_t divisor);
std::int64_t floor_mod(std::int64_t dividend, std::int64_t divisor);
