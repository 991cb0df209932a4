// The Coptic (Alexandrian) calendar and the Ethiopian calendar, which share one
// reckoning: twelve months of 30 days and a thirteenth of 5, of 6 in a leap year,
// every year whose number leaves 3 when divided by 4, without exception. They
// differ in their epochs and month names:
// - Coptic, era of the Martyrs: 1 Thout AM 1 is 29 August 284 of the Julian
//   calendar, serial day number 1,825,030;
// - Ethiopian, Amete Mihret (year of mercy): 1 Meskerem 1 is 29 August 8 of the
//   Julian calendar, serial day number 1,724,221; its year is the Coptic year + 276.
// The year begins on 29 August of the Julian calendar (30 August before a Julian
// leap year), 11 or 12 September in the Gregorian calendar of 1900 to 2099.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Indexed by month [1, 13]; entry 0 is "".
extern const char* const CopticMonthName[14];
extern const char* const EthiopianMonthName[14];

// Every std::int32_t: from the epoch on the year [1, 5,874,770], month [1, 13] and day
// [1, 30] (1..6 in month 13); before it, no date: 0, 0, 0.
void SdnToCoptic(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);
void SdnToEthiopian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date from year 1 on, or 0 for a refused date: year
// below 1, month outside [1, 13], day outside its month, or a day after serial day
// number 2^31 - 1.
std::int32_t CopticToSdn(std::int32_t year, std::int32_t month, std::int32_t day);
std::int32_t EthiopianToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Coptic line, "Paoni 7, AM 1719", and the Ethiopian line, "Sene 7, EC 1995";
// nullopt before the epoch, where the report leaves the line out.
std::optional<std::string> coptic_report_text(std::int32_t sdn);
std::optional<std::string> ethiopian_report_text(std::int32_t sdn);
