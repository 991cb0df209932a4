// The French Republican calendar: twelve months of 30 days and a closing month
// "Extra" of 5 days (6 when year mod 4 is 3), year 1 beginning on 22 September 1792.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Republican date of a serial day number. Domain: every std::int32_t. Numbers up
// to 2,375,839 (21 September 1792) give year, month and day 0; from 2,375,840 on the
// year is 1 upward, the month 1..13 and the day 1..30 (1..6 in month 13). The result
// is exact up to 1,076,117,298; above that the year wraps but month and day stay in
// their ranges.
void SdnToFrench(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a Republican date, or 0 when the year is outside 1..14, the
// month outside 1..13 or the day outside 1..30. The day is not checked against the
// length of "Extra": day 30 of month 13 counts on into the next year.
std::int32_t FrenchToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The calendar report's value for a serial day number, "Nonidi, Nivose 9, 208";
// nullopt before year 1, where the report leaves the line out. Domain as SdnToFrench.
std::optional<std::string> french_report_text(std::int32_t sdn);
