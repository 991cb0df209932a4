/*
 * Turns dates into scalar day counts and works on their remainders and differences. Except in
 * valiDate and moonphase, years first pass through same_calendar_year, which maps years before 1
 * into [1, 400]. Weekdays survive that shift because 400 years hold 146,097 days, exactly 20,871
 * weeks.
 */
#include "dates/daynum.h"

#include "dates/scaldate.h"

namespace {

constexpr std::int32_t days_in_week = 7;

// The scalar day count of 1 January of the last year daynum was given.
std::int32_t jan1date;

std::int32_t scalar_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    return ymd_to_scalar(same_calendar_year(year), month, day);
}

} // namespace

std::int32_t valiDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Month 0 wraps to the largest unsigned value, so one comparison refuses both ends.
    const std::uint32_t month_index = static_cast<std::uint32_t>(month) - 1; // [0, 11]
    if (month_index > months_in_year - 1 || day == 0) {
        return 0;
    }
    const auto length = static_cast<std::uint32_t>(
        days_in_month(static_cast<std::uint32_t>(year), month_index + 1)); // [28, 31]
    // A negative day wraps to a huge value and fails here.
    return static_cast<std::uint32_t>(day) <= length;
}

std::int32_t dow(std::int32_t year, std::int32_t month, std::int32_t day) {
    return scalar_of(year, month, day) % days_in_week;
}

std::int32_t daynum(std::int32_t year, std::int32_t month, std::int32_t day) {
    jan1date = scalar_of(year, 1, 1);
    return scalar_of(year, month, day) - jan1date + 1;
}

std::int32_t weeknum(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Must precede the read of jan1date, which daynum sets. With 1 January a Saturday (6), 2
    // January gives (6 + 2 - 1) / 7 + 1 = 2.
    const std::int32_t n = daynum(year, month, day);       // [1, 366]
    const std::int32_t jan1_dow = jan1date % days_in_week; // [0, 6]
    return (jan1_dow + n - 1) / days_in_week + 1;
}

std::int32_t moonphase(std::int32_t year, std::int32_t month, std::int32_t day) {
    // 35780 * 8 / 9693 days is the synodic month; the product wraps modulo 2^32 by
    // design, which sets the phase origin.
    constexpr std::uint32_t phase_step = 9693;
    constexpr std::uint32_t phase_unit = 35780;
    constexpr std::uint32_t phase_origin = 4;
    const std::uint32_t scalar = static_cast<std::uint32_t>(ymd_to_scalar(year, month, day));
    const std::uint32_t p = phase_step * scalar;
    // A quotient below 4 wraps, yet the mask still yields the remainder modulo 8: 1 - 4 gives 5.
    return static_cast<std::int32_t>((p / phase_unit - phase_origin) & 7u);
}
