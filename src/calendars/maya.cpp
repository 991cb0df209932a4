#include "calendars/maya.h"

#include "calendars/line_text.h"

#include <initializer_list>

const char* const MayaTzolkinDays[20] = {
    "Ahau", "Imix",  "Ik", "Akbal", "Kan", "Chicchan", "Cimi", "Manik", "Lamat",  "Muluc",
    "Oc",   "Chuen", "Eb", "Ben",   "Ix",  "Men",      "Cib",  "Caban", "Etznab", "Caunac",
};

const char* const MayaHaabMonths[19] = {
    "Uayeb", "Pop", "Uo",  "Zip", "Zotz",   "Tzec", "Xul", "Yaxkin", "Mol",   "Chen",
    "Yax",   "Zac", "Ceh", "Mac", "Kankin", "Muan", "Pax", "Kayab",  "Cumku",
};

namespace {

constexpr std::int32_t epoch_sdn = 584283; // 13.0.0.0.0, 4 Ahau, 8 Cumku

// Days in one unit of each long-count place.
constexpr std::uint32_t days_per_kin = 1;
constexpr std::uint32_t days_per_uinal = 20;
constexpr std::uint32_t days_per_tun = 360;
constexpr std::uint32_t days_per_katun = 7200;
constexpr std::uint32_t days_per_baktun = 144000;
constexpr std::uint32_t baktuns_per_cycle = 13;
constexpr std::int32_t days_per_great_cycle = 1872000; // 13 baktuns

constexpr std::uint32_t tzolkin_numbers = 13;
constexpr std::uint32_t tzolkin_names = 20;
constexpr std::uint32_t epoch_tzolkin_number = 4;

constexpr std::int32_t days_per_haab = 365;
constexpr std::uint32_t days_per_haab_month = 20;
constexpr std::uint32_t closing_days_start = 360;  // 18 months of 20 days, then "Uayeb"
constexpr std::uint32_t epoch_haab_position = 348; // 8 Cumku, counted from 0 Pop

// The floor remainder of (sdn - epoch_sdn) by `cycle`, [0, cycle - 1]. Reducing sdn first
// keeps the difference inside 32 bits for every sdn.
std::uint32_t days_since_epoch_mod(std::int32_t sdn, std::int32_t cycle) {
    const std::int32_t reduced = sdn % cycle - epoch_sdn % cycle; // [-2 cycle + 2, cycle - 1]
    const std::int32_t rest = reduced % cycle;                    // [-cycle + 1, cycle - 1]
    return static_cast<std::uint32_t>(rest < 0 ? rest + cycle : rest);
}

constexpr std::int32_t decimal_base = 10;

// Writes a long-count place, [0, 19], in one or two digits; returns the end.
char* write_place(char* out, std::int32_t place) {
    if (place >= decimal_base) {
        *out++ = static_cast<char>('0' + place / decimal_base); // '1'
    }
    *out++ = static_cast<char>('0' + place % decimal_base); // ['0', '9']
    return out;
}

} // namespace

std::uint32_t SdnToMayaDays(std::int32_t sdn) {
    return days_since_epoch_mod(sdn, days_per_great_cycle);
}

void SdnToMayaLongcount(std::int32_t sdn, std::int32_t* baktun, std::int32_t* katun,
                        std::int32_t* tun, std::int32_t* uinal, std::int32_t* kin) {
    const std::uint32_t days = SdnToMayaDays(sdn); // [0, 1871999]
    // The great cycle begins with baktun 13, not 0.
    const std::uint32_t baktun_place = days / days_per_baktun; // [0, 12]
    *baktun = static_cast<std::int32_t>(baktun_place == 0 ? baktuns_per_cycle : baktun_place);
    *katun = static_cast<std::int32_t>(days % days_per_baktun / days_per_katun); // [0, 19]
    *tun = static_cast<std::int32_t>(days % days_per_katun / days_per_tun);      // [0, 19]
    *uinal = static_cast<std::int32_t>(days % days_per_tun / days_per_uinal);    // [0, 17]
    *kin = static_cast<std::int32_t>(days % days_per_uinal / days_per_kin);      // [0, 19]
}

char* SdnToMayaLongcountStr(std::int32_t sdn, char* buffer) {
    std::int32_t baktun = 0;
    std::int32_t katun = 0;
    std::int32_t tun = 0;
    std::int32_t uinal = 0;
    std::int32_t kin = 0;
    SdnToMayaLongcount(sdn, &baktun, &katun, &tun, &uinal, &kin);
    // Written digit by digit: each place is known to take one or two of them,
    // which a printf format cannot tell the compiler.
    char* end = write_place(buffer, baktun);
    for (const std::int32_t place : {katun, tun, uinal, kin}) {
        *end++ = '.';
        end = write_place(end, place);
    }
    *end = '\0';
    return buffer;
}

// Both tzolkin cycles divide the great cycle (1,872,000 = 7,200 x 260), so the count
// within it gives them exactly.
std::int32_t SdnToTzolkin13(std::int32_t sdn) {
    const std::uint32_t from_epoch = SdnToMayaDays(sdn) % tzolkin_numbers; // [0, 12]
    return static_cast<std::int32_t>((from_epoch + epoch_tzolkin_number - 1) % tzolkin_numbers +
                                     1); // [1, 13]
}

std::int32_t SdnToTzolkin20(std::int32_t sdn) {
    return static_cast<std::int32_t>(SdnToMayaDays(sdn) % tzolkin_names); // [0, 19]
}

// The haab is counted on its own 365-day cycle, which does not divide the great cycle.
void SdnToHaab(std::int32_t sdn, std::int32_t* month, std::int32_t* day) {
    const std::uint32_t position =
        (days_since_epoch_mod(sdn, days_per_haab) + epoch_haab_position) %
        static_cast<std::uint32_t>(days_per_haab); // [0, 364], 0 = 0 Pop
    if (position >= closing_days_start) {
        *month = 0;
        *day = static_cast<std::int32_t>(position - closing_days_start); // [0, 4]
        return;
    }
    *month = static_cast<std::int32_t>(position / days_per_haab_month + 1); // [1, 18]
    *day = static_cast<std::int32_t>(position % days_per_haab_month);       // [0, 19]
}

std::string maya_report_text(std::int32_t sdn) {
    char longcount[MayaLongcountStrSize];
    std::int32_t haab_month = 0;
    std::int32_t haab_day = 0;
    SdnToHaab(sdn, &haab_month, &haab_day);
    return line_text("%s, %i %s, %i %s", SdnToMayaLongcountStr(sdn, longcount), SdnToTzolkin13(sdn),
                     MayaTzolkinDays[SdnToTzolkin20(sdn)], haab_day, MayaHaabMonths[haab_month]);
}
