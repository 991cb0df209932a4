// The Badí' calendar of the Bahá'í Faith: nineteen months of nineteen days, with
// the intercalary days Ayyám-i-Há (four, or five) between the eighteenth and the
// nineteenth month. The year begins on Naw-Rúz; year BE 1 began on 21 March 1844.
// - From BE 172 (2015) on, Naw-Rúz is the day, counted from sunset to sunset in
//   Tehran (35.6892 N, 51.3890 E), in which the March equinox falls; Ayyám-i-Há
//   takes the days the next Naw-Rúz leaves. For BE 172 to 189 (2015 to 2032) the
//   days are those the Bahá'í World Centre published; from BE 190 on they are
//   reckoned. The astronomy is that of module
//   `astronomy`, so the conversions end with BE 956, the year that begins in
//   March 2799.
// - Before BE 172 Naw-Rúz is 21 March, and Ayyám-i-Há has five days when the
//   February it holds has 29.
// Months are numbered 1 to 19 and Ayyám-i-Há 0; the days of a month bear the
// names of the months, and the years the names of their place in the cycle of 19
// (the Váḥid).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Indexed by month [0, 19]: entry 0 is "Ayyám-i-Há"; the day names are the same
// table, indexed by day [1, 19].
extern const char* const BahaiMonthName[20];
// Indexed by the year's place in its Váḥid [1, 19]; entry 0 is "".
extern const char* const BahaiYearName[20];

// The last serial day number the conversions accept, the last day of BE 956; the
// first is 2,394,647, 21 March 1844.
std::int32_t bahai_last_sdn();

// Every std::int32_t: within the range the year [1, 956], month [0, 19] and day
// [1, 19] (1..5 in month 0); outside it, no date: 0, 0, 0.
void SdnToBahai(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date of the years BE 1 to 956, or 0 for a refused
// date: year outside them, month outside [0, 19], day outside its month.
std::int32_t BahaiToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Bahá'í line: "‘Izzat (10) of Núr (5), BE 160, year Jád", or on an intercalary
// day "Ayyám-i-Há 3, BE 159, year Jád"; nullopt outside the range, where the
// report leaves the line out.
std::optional<std::string> bahai_report_text(std::int32_t sdn);
