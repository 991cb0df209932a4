#include "library/wanted_days.h"

#include "dates/scaldate.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr std::int32_t march = 3;

} // namespace

WantedDays::WantedDays() {
    std::fill(&first_[0][0], &first_[0][0] + month_slots * day_slots, none);
}

WantedDays WantedDays::selected_day() {
    WantedDays days;
    days.add({greg.year, greg.month, greg.day, greg.dow});
    return days;
}

bool WantedDays::add(const WantedDay& day) {
    if (size_ == most_days) {
        return false;
    }
    const auto index = static_cast<Index>(size_);
    days_[size_++] = day;
    link(day.month, day.day, index);
    // A line dated 29 February is taken on 1 March when the year has no leap day,
    // so that it is not lost for three years out of four.
    if (day.month == march && day.day == 1 && !isleap(same_calendar_year(day.year))) {
        link(february, leap_day, index);
    }
    return true;
}

// Appends `index` to the chain of the days on which a line of `month`/`day` counts.
void WantedDays::link(std::int32_t month, std::int32_t day, Index index) {
    const auto key = static_cast<std::uint32_t>(month / 10 | (month % 10) << 4 | (day / 10) << 8 |
                                                (day % 10) << 12);
    named_[key / 64] |= std::uint64_t{1} << (key % 64);
    ruled_out_[units_of_month][month % 10] = 0;
    ruled_out_[units_of_day][day % 10] = 0;
    Index* slot = &first_[month][day];
    while (*slot != none) {
        slot = &links_[*slot].next;
    }
    links_[link_count_] = {index, none};
    *slot = static_cast<Index>(link_count_++);
}
