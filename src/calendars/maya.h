// The Mayan calendar: the long count of five places, the 260-day tzolkin and the
// 365-day haab. Serial day number 584,283 is 13.0.0.0.0, 4 Ahau, 8 Cumku. The cycles run
// on in both directions: days before that epoch continue them backwards, and the haab
// is one continuous 365-day cycle that ignores the great cycle of the long count.
// Every routine takes any std::int32_t serial day number.
#pragma once

#include <cstdint>
#include <string>

// Indexed by the tzolkin day-name index 0..19, 0 = "Ahau".
extern const char* const MayaTzolkinDays[20];
// Indexed by haab month 0..18; 0 = "Uayeb", the five closing days.
extern const char* const MayaHaabMonths[19];

// Room SdnToMayaLongcountStr needs: "13.19.19.17.19" and the terminator.
inline constexpr std::int32_t MayaLongcountStrSize = 15;

// Days since the epoch within the great cycle, [0, 1871999]; the day before the epoch
// is 1,871,999.
std::uint32_t SdnToMayaDays(std::int32_t sdn);

// The five long-count places: baktun 1..13 (a baktun of 0 is written 13), katun 0..19,
// tun 0..19, uinal 0..17, kin 0..19.
void SdnToMayaLongcount(std::int32_t sdn, std::int32_t* baktun, std::int32_t* katun,
                        std::int32_t* tun, std::int32_t* uinal, std::int32_t* kin);

// Writes the long count "b.k.t.u.k" into `buffer`, which holds at least
// MayaLongcountStrSize characters, and returns `buffer`.
char* SdnToMayaLongcountStr(std::int32_t sdn, char* buffer);

// The tzolkin number, 1..13.
std::int32_t SdnToTzolkin13(std::int32_t sdn);
// The tzolkin day-name index, 0..19 (equal to the kin place).
std::int32_t SdnToTzolkin20(std::int32_t sdn);

// The haab month 0..18 and its day, counted from 0: 0..19 in months 1..18, 0..4 in
// month 0 ("Uayeb").
void SdnToHaab(std::int32_t sdn, std::int32_t* month, std::int32_t* day);

// The calendar report's value, "12.19.6.15.2, 11 Ik, 10 Kankin".
std::string maya_report_text(std::int32_t sdn);
