// The Julian calendar: serial day numbers to Julian dates and back, and the value
// of the calendar report's Julian line. Years are historical: there is no year 0,
// and -1 is 1 BC. Serial day number 1 is 2 January 4713 BC.
#pragma once

#include <cstdint>
#include <string>

// Serial day numbers 1 to 536,838,829 (2 January 4713 BC to 11 August 1,465,072) give
// the year, the month [1, 12] and the day [1, 31]. Every other number gives 0, 0, 0.
void SdnToJulian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date of the years -4713 to 1,465,072, or 0 for a refused
// date: year 0 or outside those years, month outside [1, 12], day outside [1, 31], or
// 1 January 4713 BC. The day is not compared with the length of its month: 31 February
// counts as 3 March (2 March in a leap year).
std::int32_t JulianToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Julian line, "<month name> <day>, <year>". A number outside the range of
// SdnToJulian has no month; its name is then empty: " 0, 0".
std::string julian_report_text(std::int32_t sdn);
