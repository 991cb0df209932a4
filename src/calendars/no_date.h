// A conversion gives the date 0, 0, 0 for a day outside its calendar.
#pragma once

#include <cstdint>

inline void zero_date(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    *year = 0;
    *month = 0;
    *day = 0;
}
