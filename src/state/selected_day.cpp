/*
 * Checks the date in the shared greg, then derives its three day numbers from it.
 */
#include "state/selected_day.h"

#include "dates/date_range.h"
#include "dates/daynum.h"
#include "dates/jdn_l.h"
#include "state/state.h"

bool settle_selected_day() {
    if (!date_supported(greg.year, greg.month, greg.day)) {
        return false;
    }
    greg.daynum = daynum(greg.year, greg.month, greg.day);
    greg.dow = dow(greg.year, greg.month, greg.day);
    greg.jdn = ymd_to_jdnl(greg.year, greg.month, greg.day, jdnl_gregorian);
    return true;
}

// The date is stored before the check, so a refused one stays in greg.
bool select_day(std::int32_t year, std::int32_t month, std::int32_t day) {
    greg.year = year;
    greg.month = month;
    greg.day = day;
    return settle_selected_day();
}
