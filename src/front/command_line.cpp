#include "front/command_line.h"

#include "library/library.h"
#include "library/text.h"
#include "state/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The character at `position` (counted from 1), lower-cased; '\0' past the end.
char letter_at(const std::string& argument, std::size_t position) {
    return position <= argument.size() ? ascii_lower(argument[position - 1]) : '\0';
}

// A letter switch's table: characters 3 and 4 of the argument name a bit; a second
// letter of '\0' takes character 3 alone.
struct LetterSwitch {
    char first;
    char second;
    OptionBit bit;
};

constexpr LetterSwitch calendar_switches[] = {
    {'f', '\0', cal_french}, {'s', '\0', cal_shire}, {'g', 'r', cal_gregorian},
    {'g', 'u', cal_gue},     {'j', 'e', cal_hebrew}, {'j', 'd', cal_jdn},
    {'j', 'u', cal_julian},  {'m', 'a', cal_mayan},  {'m', 'o', cal_moon},
};
constexpr OptionBit all_calendars[] = {cal_moon,   cal_french, cal_gue,   cal_gregorian, cal_hebrew,
                                       cal_julian, cal_jdn,    cal_mayan, cal_shire};

constexpr LetterSwitch library_switches[] = {
    {'e', '\0', lib_events}, {'b', '\0', lib_birthdays}, {'r', '\0', lib_r}};
constexpr OptionBit all_library_sections[] = {lib_events, lib_birthdays, lib_r};

// Assigns the sign to the bit the argument's letters name. A first letter that
// needs a second one it does not get is a bad switch, reported and changing
// nothing; a first letter the table does not know assigns every bit of `all`.
template <std::size_t Entries, std::size_t Bits>
void letter_switch(const std::string& argument, bool sign, const LetterSwitch (&table)[Entries],
                   const OptionBit (&all)[Bits]) {
    const char first = letter_at(argument, 3);
    const char second = letter_at(argument, 4);
    bool first_known = false;
    for (const LetterSwitch& entry : table) {
        if (entry.first != first) {
            continue;
        }
        first_known = true;
        if (entry.second == '\0' || entry.second == second) {
            option_set(entry.bit, sign);
            return;
        }
    }
    if (first_known) {
        std::fprintf(stderr, "bad switch: %s\n", argument.c_str());
        return;
    }
    for (OptionBit bit : all) {
        option_set(bit, sign);
    }
}

// "-lib" and one separator of any kind name a library file or pattern; otherwise
// character 3 names a section. Character 5 ends the switch's working copy.
void library_switch(std::string argument, bool sign) {
    constexpr std::size_t name_start = 5;
    const std::string name = argument.size() > name_start ? argument.substr(name_start) : "";
    argument.resize(std::min(argument.size(), name_start - 1));
    if (letter_at(argument, 2) == 'l' && letter_at(argument, 3) == 'i' &&
        letter_at(argument, 4) == 'b') {
        library_file_add(name.c_str());
        return;
    }
    letter_switch(argument, sign, library_switches, all_library_sections);
}

// A field of the forced date: blanks, a sign and digits, 0 when there are none.
std::int32_t date_field(const std::string& text, std::size_t start, std::size_t length) {
    return static_cast<std::int32_t>(std::strtol(text.substr(start, length).c_str(), nullptr, 10));
}

} // namespace

void force_date(const std::string& argument) {
    if (mopts.debug) {
        std::printf("debug: raw date (pre-modified): %i-%i-%i\n", greg.year, greg.month, greg.day);
        std::printf("debug: f.opt = `%s`\n", argument.c_str());
    }
    // ddmmyyyy, the year up to seven characters; a part not given keeps its value.
    const std::string text = argument.substr(2);
    greg.day = date_field(text, 0, 2);
    if (text.size() >= 4) {
        greg.month = date_field(text, 2, 2);
    }
    if (text.size() >= 7) {
        greg.year = date_field(text, 4, 7);
    }
    if (mopts.debug) {
        std::printf("debug: raw date (post-modified): %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
}

namespace {

ArgumentAction handle_switch(const std::string& argument) {
    const bool sign = argument[0] == '+';
    switch (letter_at(argument, 2)) {
    case 'c':
        letter_switch(argument, sign, calendar_switches, all_calendars);
        return ArgumentAction::go_on;
    case 'd':
        mopts.debug = sign;
        return ArgumentAction::go_on;
    case 'f':
        force_date(argument);
        return ArgumentAction::go_on;
    case 'h':
        return ArgumentAction::help;
    case 'l':
        library_switch(argument, sign);
        return ArgumentAction::go_on;
    case 's':
        option_set(opt_s, sign);
        return ArgumentAction::go_on;
    case 'v':
        return ArgumentAction::version;
    default:
        return ArgumentAction::usage_error;
    }
}

// A leading "/" makes a switch, unless something exists under the whole
// argument: then it is an absolute path, handled like any other name.
bool is_switch(const char* text) {
    if (text[0] == '/') {
        return !resource_exists(text);
    }
    return text[0] == '-' || text[0] == '+';
}

} // namespace

ArgumentAction handle_argument(const char* text) {
    if (is_switch(text)) {
        return handle_switch(text);
    }
    if (file_exists(text)) {
        library_file_add(text);
    } else if (!resource_exists(text)) {
        return ArgumentAction::usage_error;
    }
    return ArgumentAction::go_on;
}
