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
    const bool new_month = linked_days_[month % 10] == 0;
    linked_days_[month % 10] |= std::uint32_t{1} << day;
    if (new_month) {
        make_search_tables();
    } else {
        // The bits of the sets the day's month and tens leave open: those of
        // its month and tens when the months are few, else all of them.
        const auto open = static_cast<std::uint8_t>(~search_[units_of_month][month % 10] &
                                                    ~search_[tens_of_day][day / 10]);
        search_[units_of_day][day % 10] &= static_cast<std::uint8_t>(~open);
    }
    Index* slot = &first_[month][day];
    while (*slot != none) {
        slot = &links_[*slot].next;
    }
    links_[link_count_] = {index, none};
    *slot = static_cast<Index>(link_count_++);
}

// The sets of days the tables' bits stand for. When the linked days' months
// have at most two units digits, each of those months takes four bits, one for
// each tens digit of a day, so that only the days linked pass all three
// columns (but for months ten apart, as January and November); else every bit
// stands for every day, and the columns rule out the units digits no linked
// month or day has.
void WantedDays::make_search_tables() {
    constexpr std::size_t digits = 10;
    constexpr std::size_t day_tens = 4;     // a day's tens digit: [0, 3]
    constexpr std::size_t exact_months = 2; // four bits each
    constexpr unsigned every_set = 0xFFu;
    std::size_t month_count = 0; // [0, 10]
    std::size_t slot[digits] = {};
    for (std::size_t units = 0; units < digits; ++units) {
        if (linked_days_[units] != 0) {
            slot[units] = month_count++;
        }
    }
    const bool exact = month_count <= exact_months;
    // Of each byte's low four bits: the sets it leaves open.
    unsigned open[3][16] = {};
    for (std::size_t units = 0; units < digits; ++units) {
        if (linked_days_[units] == 0) {
            continue;
        }
        const std::size_t first_bit = day_tens * slot[units]; // [0, 4]
        open[units_of_month][units] |= exact ? ((1u << day_tens) - 1) << first_bit : every_set;
        for (std::int32_t day = 0; day < day_slots; ++day) {
            if (((linked_days_[units] >> day) & 1u) != 0) {
                const auto tens = static_cast<std::size_t>(day / 10); // [0, 3]
                open[units_of_day][day % 10] |= exact ? 1u << (first_bit + tens) : every_set;
            }
        }
    }
    for (std::size_t tens = 0; tens < day_tens; ++tens) {
        open[tens_of_day][tens] = exact ? (1u | 1u << day_tens) << tens : every_set;
    }
    // A day's first byte of any other value, a blank or sign among them, and
    // the bytes past '9' of the units columns, rule out nothing.
    for (std::size_t column = 0; column < 3; ++column) {
        const std::size_t judged = column == tens_of_day ? day_tens : digits;
        for (std::size_t value = 0; value < 16; ++value) {
            search_[column][value] =
                value < judged ? static_cast<std::uint8_t>(~open[column][value] & every_set) : 0;
        }
    }
}
