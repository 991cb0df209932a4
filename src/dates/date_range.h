// The dates tevo shows: the Gregorian dates from 1 January 4713 BC, where the
// Julian Day Numbers begin, to 31 December 1,465,072, the last year whose serial
// day numbers ymd_to_jdnl forms in 32 bits. Every calendar line is exact there.
#pragma once

#include <cstdint>

// Historical years (no year 0, -1 is 1 BC).
inline constexpr std::int32_t earliest_year = -4713;
inline constexpr std::int32_t latest_year = 1465072;

// True when gregorian_check_date accepts the date and its year lies in
// [earliest_year, latest_year]. Takes any three numbers.
bool date_supported(std::int32_t year, std::int32_t month, std::int32_t day);
