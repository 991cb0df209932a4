// Julian Day Numbers: the count of days from 1 January 4713 BC of the Julian
// calendar (day 0); 1 January 2000 (Gregorian) is 2,451,545.
//
// Years are historical (no year 0, -1 is 1 BC); a year 0 given to ymd_to_jdnl is
// taken as astronomical 0, the same as -1. The calendar selector is 0 for the
// Gregorian calendar, positive for the Julian, negative for the changeover of
// September 1752 (2 September Julian followed by 14 September Gregorian).
//
// Exact domains (outside them the 32-bit arithmetic overflows):
//   ymd_to_jdnl  Gregorian years -4800 to 1,465,072; Julian years -5001 to 5,874,776;
//                automatic years -214,748 to 214,748 within those;
//   jdnl_to_ymd  Gregorian numbers -68,569 to 536,802,342; Julian -68,607 to 536,802,304.
// Month and day are not validated.
#pragma once

#include <cstdint>

// The calendar selectors.
inline constexpr std::int32_t jdnl_gregorian = 0;
inline constexpr std::int32_t jdnl_julian = 1;
inline constexpr std::int32_t jdnl_changeover = -1;

std::int32_t ymd_to_jdnl(std::int32_t year, std::int32_t month, std::int32_t day,
                         std::int32_t selector);
void jdnl_to_ymd(std::int32_t number, std::int32_t* year, std::int32_t* month, std::int32_t* day,
                 std::int32_t selector);
