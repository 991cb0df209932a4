/*
 * Builds the run of wanted days by stepping one day at a time from the first, so that `ahead` of 2
 * gives three days, and labels them when there are several.
 */
#include "library/report_days.h"

#include "dates/cal.h"
#include "state/state.h"

#include <new>

namespace {

constexpr std::int32_t days_in_week = 7;

EventDay next_day(EventDay day) {
    // Wraps within 0 to 6: 6 gives (6 + 1) % 7 = 0.
    day.dow = (day.dow + 1) % days_in_week;
    gregorian_day_after(day.year, day.month, day.day);
    return day;
}

} // namespace

ReportDays::ReportDays(const EventDay& first, std::int32_t ahead) {
    EventDay day = first;
    wanted_.add(day);
    for (std::int32_t i = 0; i < ahead; ++i) {
        day = next_day(day);
        wanted_.add(day);
    }
    if (!several()) {
        return;
    }
    // Labels are all made or all dropped, since labels_lost() tests for an empty list.
    try {
        labels_.reserve(wanted_.size());
        for (std::size_t i = 0; i < wanted_.size(); ++i) {
            labels_.push_back(day_label(wanted_[i]));
        }
    } catch (const std::bad_alloc&) {
        // Each event is then shown without its day, and counted so.
        labels_.clear();
    }
}

ReportDays ReportDays::selected() {
    return ReportDays({greg.year, greg.month, greg.day, greg.dow}, mopts.days_ahead);
}
