// The selected day and the numbers derived from it, settled in one place for the
// driver, its tests and the fuzz targets alike.
#pragma once

#include <cstdint>

// When greg's year, month and day form a supported date (dates/date_range.h),
// stores its day of the year, day of the week and serial day number in greg and
// returns true; otherwise leaves greg as it is and returns false.
bool settle_selected_day();

// Sets greg's year, month and day, then settles them as above.
bool select_day(std::int32_t year, std::int32_t month, std::int32_t day);
