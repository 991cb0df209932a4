// The values of the calendar report's own lines, which no calendar module of
// their own makes: the Great Underground Empire's date, the Gregorian date with
// its era, and the serial day number with its thousands separated.
#pragma once

#include <cstdint>
#include <string>

// `dow` [0, 6] from Sunday, `month` [1, 12], `year` historical (no year 0).
std::string gue_report_text(std::int32_t dow, std::int32_t month, std::int32_t day,
                            std::int32_t year);
std::string gregorian_report_text(std::int32_t dow, std::int32_t month, std::int32_t day,
                                  std::int32_t year);
// Domain: every std::int32_t.
std::string jdn_report_text(std::int32_t jdn);
