/*
 * Tests the year bounds first, then leaves year 0, months and days to gregorian_check_date.
 */
#include "dates/date_range.h"

#include "dates/cal.h"

bool date_supported(std::int32_t year, std::int32_t month, std::int32_t day) {
    return year >= earliest_year && year <= latest_year &&
           gregorian_check_date(year, month, day) != 0;
}
