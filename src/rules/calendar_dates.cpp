/*
 * Serves every RuleCalendar value through parallel tables indexed by it, except that Chinese
 * conversions branch off before the lookup, since a leap flag has no place in the shared function
 * signatures.
 */
#include "rules/calendar_dates.h"

#include "calendars/bahai.h"
#include "calendars/chinese.h"
#include "calendars/coptic.h"
#include "calendars/french.h"
#include "calendars/islamic.h"
#include "calendars/jewish.h"
#include "calendars/julian.h"
#include "calendars/persian.h"

namespace {

using FromSdn = void (*)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*);
using ToSdn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);

// Indexed by RuleCalendar; the Chinese leap flag is handled apart.
constexpr FromSdn from_sdn[rule_calendar_count] = {
    SdnToJulian,    SdnToJewish, SdnToIslamic, SdnToPersian, SdnToCoptic,
    SdnToEthiopian, SdnToBahai,  nullptr,      SdnToFrench,
};
// The three tables must keep the enumerators' order; a null entry needs its own branch ahead of
// any call.
constexpr ToSdn to_sdn[rule_calendar_count] = {
    JulianToSdn,    JewishToSdn, IslamicToSdn, PersianToSdn, CopticToSdn,
    EthiopianToSdn, BahaiToSdn,  nullptr,      FrenchToSdn,
};
constexpr const char* display_names[rule_calendar_count] = {
    "Julian",    "Hebrew", "Islamic", "Persian",           "Coptic",
    "Ethiopian", "Bahá'í", "Chinese", "French Republican",
};

} // namespace

CalendarDate calendar_date_of(RuleCalendar calendar, std::int32_t sdn) {
    if (calendar == RuleCalendar::chinese) {
        const ChineseDate date = SdnToChinese(sdn);
        return {date.year, date.month, date.day, date.leap};
    }
    // Starts zeroed, and leap_month stays false because the converters write only the other three
    // fields.
    CalendarDate date;
    from_sdn[static_cast<std::size_t>(calendar)](sdn, &date.year, &date.month, &date.day);
    return date;
}

std::int32_t calendar_month_start(RuleCalendar calendar, std::int32_t year, std::int32_t month,
                                  bool leap_month) {
    if (calendar == RuleCalendar::chinese) {
        // ChineseDate takes the leap flag before the day, unlike CalendarDate.
        return ChineseToSdn({year, month, leap_month, 1});
    }
    return to_sdn[static_cast<std::size_t>(calendar)](year, month, 1);
}

bool hebrew_leap_year(std::int32_t year) {
    constexpr std::int32_t adar_1 = 6;
    constexpr std::int32_t adar_2 = 7;
    // In a common year both numbers name the one Adar, so the days match (5783); in a leap year
    // Adar I's 30 days separate them (5784).
    return JewishToSdn(year, adar_2, 1) != JewishToSdn(year, adar_1, 1);
}

const char* calendar_display_name(RuleCalendar calendar) {
    // Chinese has a name here, so no branch is needed.
    return display_names[static_cast<std::size_t>(calendar)];
}
