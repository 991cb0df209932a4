// The fixed Hebrew calendar: serial day numbers to Hebrew dates (year Anno Mundi,
// month, day) and back, and the value of the calendar report's Hebrew line.
// Months are numbered from the start of the year: 1 Tishri, 2 Heshvan, 3 Kislev,
// 4 Tevet, 5 Shevat, 6 Adar I (Adar of a common year), 7 Adar II (leap years only),
// 8 Nisan, 9 Iyyar, 10 Sivan, 11 Tammuz, 12 Av, 13 Elul.
#pragma once

#include <cstdint>
#include <string>

// Indexed by month [1, 13]; entry 0 is "". The report names month 6 of a common
// year, its only Adar, "Adar".
extern const char* const JewishMonthName[14];

// Serial day numbers 347,998 (1 Tishri AM 1) to 648,738,006 give the year, the month
// [1, 13] (never 7 in a common year) and the day [1, 30]. Every other number gives
// 0, 0, 0.
void SdnToJewish(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date of the years AM 1 to 1,775,131, or 0 for a refused
// date: year outside those years, month outside [1, 13], day outside [1, 30]. The day
// is not compared with the length of its month, and month 7 of a common year is the
// same day as month 6.
std::int32_t JewishToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Hebrew line, "<month name> <day>, AM <year>": "AdarI" and "AdarII" in a leap
// year, "Adar" in a common one; " 0, AM 0" outside the range of SdnToJewish.
std::string jewish_report_text(std::int32_t sdn);
