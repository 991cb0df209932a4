// The Islamic civil calendar in its arithmetical (tabular) form: twelve months of
// alternately 30 and 29 days, the twelfth taking 30 in the leap years 2, 5, 7, 10,
// 13, 16, 18, 21, 24, 26 and 29 of each 30-year cycle. 1 Muharram AH 1 is 16 July
// 622 of the Julian calendar, serial day number 1,948,440. The months begin on the
// reckoned day, not on the sighting of the crescent, which may differ by a day or two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Indexed by month [1, 12]; entry 0 is "".
extern const char* const IslamicMonthName[13];

// Every std::int32_t: from 1,948,440 on the year [1, 6,054,563], month [1, 12] and
// day [1, 30]; before it, no date: 0, 0, 0.
void SdnToIslamic(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date of the years AH 1 to 6,054,563, or 0 for a
// refused date: year outside them, month outside [1, 12], day outside [1, 30] or
// past the end of its month, or a day after serial day number 2^31 - 1.
std::int32_t IslamicToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Islamic line, "Rabi' II 13, AH 1424"; nullopt before AH 1, where the report
// leaves the line out. Domain as SdnToIslamic.
std::optional<std::string> islamic_report_text(std::int32_t sdn);
