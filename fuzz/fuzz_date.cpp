// The input is the text of a force-date switch after its letter, as a command
// line argument carries it (so it ends at its first NUL byte). The date it leaves
// in `greg` is settled as the driver settles it; a date it accepts gets its
// derived numbers and the whole calendar report with every line switched on
// ("+call": the further calendars and the astronomy under them too), in both
// output modes.
#include "fuzz_support.h"

#include "dates/jdn_l.h"
#include "front/command_line.h"
#include "front/report.h"
#include "state/selected_day.h"
#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using tevo_fuzz::check;

namespace {

// The derived numbers agree with each other: the day of the week follows the
// serial day number, and the number leads back to the date.
void check_derived(const GregDate& date) {
    check(date.daynum >= 1 && date.daynum <= 366, "day of the year in [1, 366]");
    check(date.dow >= 0 && date.dow <= 6, "day of the week in [0, 6]");
    const std::int64_t after_sunday = (std::int64_t{date.jdn} + 1) % 7;
    check((after_sunday + 7) % 7 == date.dow, "day of the week of the serial day number");
    // The way back forms 4 * (number + 68,569) in 32 bits: the last years of
    // the range are past it.
    constexpr std::int32_t last_number_back = 536802342;
    if (date.jdn > last_number_back) {
        return;
    }
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    jdnl_to_ymd(date.jdn, &year, &month, &day, 0);
    check(year == date.year && month == date.month && day == date.day,
          "the serial day number leads back to the date");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tevo_fuzz::start_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tevo_fuzz::reset_state();
    check(handle_argument("+call") == ArgumentAction::go_on, "+call switches every line");
    // Traced, to print the date before and after with whatever it holds.
    mopts.debug = 1;
    const auto* text = reinterpret_cast<const char*>(data);
    force_date("-f" + std::string(text, strnlen(text, size)));
    if (!settle_selected_day()) {
        return 0;
    }
    check_derived(greg);
    for (const std::int32_t html : {0, 1}) {
        mopts.html = html;
        show_calendars();
    }
    return 0;
}
