/*
 * Holds the table that ties each calendar line's switch letters and labels to the routine making
 * its text, and derives the masks of `opts` from it. An entry's index plus first_calendar_bit is
 * its bit, so no entry stores a bit number and the masks follow the table when it changes. The
 * command line matches letters against the same entries through calendar_lines.
 */
#include "front/calendar_lines.h"

#include "calendars/bahai.h"
#include "calendars/chinese.h"
#include "calendars/coptic.h"
#include "calendars/french.h"
#include "calendars/islamic.h"
#include "calendars/iso_week.h"
#include "calendars/jewish.h"
#include "calendars/julian.h"
#include "calendars/lunar.h"
#include "calendars/maya.h"
#include "calendars/persian.h"
#include "calendars/shire.h"
#include "calendars/sun.h"
#include "dates/cal.h"
#include "front/own_lines.h"
#include "front/place.h"

namespace {

using Value = std::optional<std::string>;

// The order here sets both the printed order and the bits, so inserting an entry shifts the bits
// of those after it; other code must ask calendar_line_bit. The command line takes the first entry
// that fits, and a second letter of '\0' fits anything, so such an entry would hide later ones
// with the same first letter. Lines off at start-up carry a usage name, the others null. The
// lambdas capture nothing, which lets them convert to the plain function pointer in `value`.
constexpr CalendarLine lines[] = {
    {'b', '\0', "Bahá'í", nullptr, false, "Baha'i",
     [](const GregDate& g) -> Value { return bahai_report_text(g.jdn); }},
    {'c', 'h', "Chinese", nullptr, false, "Chinese",
     [](const GregDate& g) -> Value { return chinese_report_text(g.jdn); }},
    {'c', 'o', "Coptic", nullptr, false, "Coptic",
     [](const GregDate& g) -> Value { return coptic_report_text(g.jdn); }},
    {'e', 't', "Ethiopian", nullptr, false, "Ethiopian",
     [](const GregDate& g) -> Value { return ethiopian_report_text(g.jdn); }},
    {'f', '\0', "French Republican", "French Rep.", true, nullptr,
     [](const GregDate& g) -> Value { return french_report_text(g.jdn); }},
    {'g', 'u', "Great Undergrond Empire", "Great Under.", true, nullptr,
     [](const GregDate& g) -> Value { return gue_report_text(g.dow, g.month, g.day, g.year); }},
    {'g', 'r', "Gregorian", nullptr, true, nullptr,
     [](const GregDate& g) -> Value {
         return gregorian_report_text(g.dow, g.month, g.day, g.year);
     }},
    {'j', 'e', "Hebrew", nullptr, true, nullptr,
     [](const GregDate& g) -> Value { return jewish_report_text(g.jdn); }},
    {'i', '\0', "Islamic", nullptr, false, "Islamic",
     [](const GregDate& g) -> Value { return islamic_report_text(g.jdn); }},
    {'w', '\0', "ISO week", nullptr, false, "ISO week",
     [](const GregDate& g) -> Value { return iso_week_report_text(g.jdn); }},
    {'j', 'u', "Julian", nullptr, true, nullptr,
     [](const GregDate& g) -> Value { return julian_report_text(g.jdn); }},
    {'j', 'd', "JDN", nullptr, true, nullptr,
     [](const GregDate& g) -> Value { return jdn_report_text(g.jdn); }},
    {'l', '\0', "Lunar", nullptr, false, "Lunar",
     [](const GregDate& g) -> Value { return lunar_report_text(g.jdn); }},
    {'m', 'a', "Mayan", nullptr, true, nullptr,
     [](const GregDate& g) -> Value { return maya_report_text(g.jdn); }},
    {'m', 'o', "Moon", nullptr, true, nullptr,
     [](const GregDate& g) -> Value { return moon_report_text(g.year, g.daynum); }},
    {'p', '\0', "Persian", nullptr, false, "Persian",
     [](const GregDate& g) -> Value { return persian_report_text(g.jdn); }},
    {'s', '\0', "Shire", nullptr, true, nullptr,
     [](const GregDate& g) -> Value {
         return shire_report_text(g.year, g.month, g.day, g.daynum - 1);
     }},
    {'r', '\0', "Sun", nullptr, false, "Sun",
     [](const GregDate& g) -> Value {
         // This line depends on a place as well as a day; without one it has no value, just like a
         // day outside a line's range.
         const auto place = sun_place();
         return place ? sun_report_text(g.jdn, place->latitude, place->longitude) : std::nullopt;
     }},
};

// The width of `opts`. With 18 entries first_calendar_bit can be at most 14; one entry too many
// would shift 1u by 32, which is undefined, so the build stops instead.
constexpr std::size_t option_bits = 32;
static_assert(first_calendar_bit + std::size(lines) <= option_bits,
              "every calendar line has its bit of opts");

// Walks the table and gathers the bits of the entries `wanted` accepts: accepting just the first
// and third gives first_calendar_bit and the bit two above it.
template <typename Wanted> std::uint32_t bits_of(Wanted wanted) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (wanted(lines[i])) {
            bits |= 1u << calendar_line_bit(i);
        }
    }
    return bits;
}

} // namespace

// The span only points at `lines`, which lives as long as the program, so copies of it stay valid.
const std::span<const CalendarLine> calendar_lines{lines};

std::string calendar_line_letters(const CalendarLine& line) {
    std::string letters(1, line.first);
    // Appending '\0' would put a real character into the string and make "b" two characters long.
    if (line.second != '\0') {
        letters += line.second;
    }
    return letters;
}

// Computed from the entries at each call, so changing an entry's on_by_default is all it takes to
// move a line in or out of the start-up set.
std::uint32_t default_calendar_bits() {
    return bits_of([](const CalendarLine& line) { return line.on_by_default; });
}

std::uint32_t every_calendar_bit() {
    return bits_of([](const CalendarLine&) { return true; });
}

// The calendar part covers lines off at start-up too, since their letters can still set those
// bits.
std::uint32_t switch_bits() {
    return library_switch_bits | every_calendar_bit();
}
