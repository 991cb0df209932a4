#include "front/own_lines.h"

#include "calendars/line_text.h"
#include "dates/cal.h"
#include "front/commafmt.h"

#include <cstdlib>

namespace {

// The year the Great Undergrond Empire counts from.
constexpr std::int32_t gue_epoch_year = 1027;
// Room for any serial day number with its separators and sign: "-2,147,483,648".
constexpr std::int32_t jdn_text_size = 15;

} // namespace

std::string gue_report_text(std::int32_t dow, std::int32_t month, std::int32_t day,
                            std::int32_t year) {
    return line_text("%s, %s %i, %i", gue_days[dow], gue_months[month - 1], day,
                     std::abs(year - gue_epoch_year));
}

std::string gregorian_report_text(std::int32_t dow, std::int32_t month, std::int32_t day,
                                  std::int32_t year) {
    return line_text("%s, %s %i, %s%i%s", gregorian_days[dow], gregorian_months[month - 1], day,
                     year > 0 ? "AD " : "", std::abs(year), year < 0 ? " BC" : "");
}

std::string jdn_report_text(std::int32_t jdn) {
    char text[jdn_text_size];
    commafmt(text, sizeof text, jdn);
    return text;
}
