#include "front/command_line.h"

#include "dates/digits.h"
#include "front/calendar_lines.h"
#include "front/screens.h"
#include "library/library.h"
#include "library/text.h"
#include "library/trace.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace {

// The file the arguments come from, or null for the command line.
const char* argument_file = nullptr;

// " in `FILE`" after a message about an argument of a file, else nothing.
std::string where_from() {
    return argument_file != nullptr ? std::string(" in `") + argument_file + "`" : std::string();
}

void bad_switch(const std::string& argument) {
    std::fprintf(stderr, "bad switch: %s%s\n", argument.c_str(), where_from().c_str());
}

// The character at `position` (counted from 1), lower-cased; '\0' past the end.
char letter_at(const std::string& argument, std::size_t position) {
    return position <= argument.size() ? ascii_lower(argument[position - 1]) : '\0';
}

// A library switch's entry: characters 3 and 4 of the argument name a bit; a
// second letter of '\0' takes character 3 alone. The calendar lines' entries
// (front/calendar_lines.h) name theirs alike.
struct LetterSwitch {
    char first;
    char second;
    OptionBit bit;
};

constexpr LetterSwitch library_switches[] = {
    {'e', '\0', lib_events}, {'b', '\0', lib_birthdays}, {'r', '\0', lib_r}};
constexpr std::uint32_t all_library_sections =
    (1u << lib_events) | (1u << lib_birthdays) | (1u << lib_r);

void assign_bits(std::uint32_t bits, bool sign) {
    opts = sign ? (opts | bits) : (opts & ~bits);
}

// What the argument's letters name in a table: an entry, or nothing, or a first
// letter that needs a second one it does not get.
struct LetterMatch {
    bool first_known = false;
    std::optional<std::size_t> entry;
};

template <typename Entry>
LetterMatch match_letters(const std::string& argument, std::span<const Entry> table) {
    const char first = letter_at(argument, 3);
    const char second = letter_at(argument, 4);
    LetterMatch match;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].first != first) {
            continue;
        }
        match.first_known = true;
        if (table[i].second == '\0' || table[i].second == second) {
            match.entry = i;
            return match;
        }
    }
    return match;
}

// Assigns the sign to the bit the argument's letters name, as `bit_of` gives it
// for an entry of the table. A first letter that needs a second one it does not
// get is a bad switch, reported and changing nothing; a first letter the table
// does not know assigns every bit of `all`.
template <typename Entry, typename BitOf>
void letter_switch(const std::string& argument, bool sign, std::span<const Entry> table,
                   BitOf bit_of, std::uint32_t all) {
    const LetterMatch match = match_letters(argument, table);
    if (match.entry) {
        option_set(bit_of(*match.entry), sign);
    } else if (match.first_known) {
        bad_switch(argument);
    } else {
        assign_bits(all, sign);
    }
}

// Letters 3 to 5 spelling "all" (any case) switch every line; otherwise the letters
// name one line, and "+c", or a letter no line has, the lines on at start-up.
void calendar_switch(const std::string& argument, bool sign) {
    if (letter_at(argument, 3) == 'a' && letter_at(argument, 4) == 'l' &&
        letter_at(argument, 5) == 'l') {
        assign_bits(every_calendar_bit(), sign);
        return;
    }
    letter_switch(argument, sign, calendar_lines, calendar_line_bit, default_calendar_bits());
}

// Characters 2 to 4 are "lib", letter case ignored.
bool spells_lib(const std::string& argument) {
    return letter_at(argument, 2) == 'l' && letter_at(argument, 3) == 'i' &&
           letter_at(argument, 4) == 'b';
}

// "-lib" and one separator of any kind name a library file or pattern; otherwise
// character 3 names a section. Character 5 ends the switch's working copy.
void library_switch(std::string argument, bool sign) {
    constexpr std::size_t name_start = 5;
    const std::string name = argument.size() > name_start ? argument.substr(name_start) : "";
    argument.resize(std::min(argument.size(), name_start - 1));
    if (spells_lib(argument)) {
        library_file_add(name.c_str());
        return;
    }
    letter_switch(
        argument, sign, std::span<const LetterSwitch>(library_switches),
        [](std::size_t i) { return library_switches[i].bit; }, all_library_sections);
}

// A field of the forced date: blanks, a sign and digits, 0 when there are none.
std::int32_t date_field(const std::string& text, std::size_t start, std::size_t length) {
    return static_cast<std::int32_t>(std::strtol(text.substr(start, length).c_str(), nullptr, 10));
}

// "YYYY-MM-DD": four digits, a hyphen, two digits, a hyphen, two digits. Read
// as ddmmyyyy, such a text would take the "-MM" after its first four digits for
// a year BC and ignore the rest, which is nobody's way of writing a date; it is
// read as ISO 8601 instead.
constexpr char iso_form[] = "dddd-dd-dd";

bool is_iso_date(const std::string& text) {
    return has_shape(text, iso_form);
}

} // namespace

void force_date(const std::string& argument) {
    if (mopts.debug) {
        debug_trace("debug: raw date (pre-modified): %i-%i-%i\n", greg.year, greg.month, greg.day);
        debug_trace("debug: f.opt = `%s`\n", argument.c_str());
    }
    const std::string text = argument.substr(2);
    if (is_iso_date(text)) {
        greg.year = date_field(text, 0, 4);
        greg.month = date_field(text, 5, 2);
        greg.day = date_field(text, 8, 2);
    } else {
        // ddmmyyyy, the year up to seven characters; a field not given keeps its value.
        greg.day = date_field(text, 0, 2);
        if (text.size() >= 4) {
            greg.month = date_field(text, 2, 2);
        }
        if (text.size() >= 7) {
            greg.year = date_field(text, 4, 7);
        }
    }
    if (mopts.debug) {
        debug_trace("debug: raw date (post-modified): %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
}

namespace {

// "+aN" (the events of N more days) and "+nN" (coming up on N days) set `count`
// to N, 1 to 366; the letter alone asks for a week, and characters after the
// digits are ignored, as after any switch's letters. "-a" and "-n" set 0. A
// number out of range is a bad switch.
void day_count_switch(const std::string& argument, bool sign, std::int32_t& count) {
    if (!sign) {
        count = 0;
        return;
    }
    std::int32_t days = 0; // [0, most_days_ahead + 1]
    std::size_t i = 2;
    for (; i < argument.size() && is_digit(argument[i]); ++i) {
        days = std::min(days * 10 + (argument[i] - '0'), most_days_ahead + 1);
    }
    if (i == 2) {
        days = default_days_ahead;
    }
    if (days < 1 || days > most_days_ahead) {
        bad_switch(argument);
        return;
    }
    count = days;
}

ArgumentAction handle_switch(const std::string& argument) {
    const bool sign = argument[0] == '+';
    switch (letter_at(argument, 2)) {
    case 'a':
        day_count_switch(argument, sign, mopts.days_ahead);
        return ArgumentAction::go_on;
    case 'c':
        calendar_switch(argument, sign);
        return ArgumentAction::go_on;
    case 'd':
        mopts.debug = sign;
        return ArgumentAction::go_on;
    case 'f':
        force_date(argument);
        return ArgumentAction::go_on;
    case 'h':
        return ArgumentAction::help;
    case 'i':
        // "+ics": one document, like "+j", and the last of the two decides.
        mopts.ics = sign;
        mopts.json = sign ? 0 : mopts.json;
        return ArgumentAction::go_on;
    case 'j':
        mopts.json = sign;
        mopts.ics = sign ? 0 : mopts.ics;
        return ArgumentAction::go_on;
    case 'l':
        library_switch(argument, sign);
        return ArgumentAction::go_on;
    case 'n':
        day_count_switch(argument, sign, mopts.coming_days);
        return ArgumentAction::go_on;
    case 's':
        option_set(opt_s, sign);
        return ArgumentAction::go_on;
    case 'v':
        return ArgumentAction::version;
    case 'y':
        mopts.ages = sign;
        return ArgumentAction::go_on;
    default:
        name_mistake("unknown switch `" + argument + "`" + where_from());
        return ArgumentAction::usage_error;
    }
}

// A leading "/" makes a switch, unless something exists under the whole
// argument, or it holds a second "/" (which no switch but the library form
// does): then it is an absolute path, handled like any other name.
bool is_switch(const char* text) {
    if (text[0] == '/') {
        if (resource_exists(text)) {
            return false;
        }
        return std::strchr(text + 1, '/') == nullptr || spells_lib(text);
    }
    return text[0] == '-' || text[0] == '+';
}

struct LongSwitch {
    const char* name;
    ArgumentAction action;
    std::int32_t ModeOptions::*flag; // set by the switch, or null
};

// The two switches every GNU program knows, and the check of the library files.
constexpr LongSwitch long_switches[] = {
    {"--help", ArgumentAction::help, nullptr},
    {"--version", ArgumentAction::version, nullptr},
    {"--check", ArgumentAction::go_on, &ModeOptions::check},
    // Read before the other arguments (options_file_skipped).
    {"--no-config", ArgumentAction::go_on, nullptr},
};

} // namespace

namespace {

enum class ColorChoice { automatic, always, never };
ColorChoice color_choice = ColorChoice::automatic;

struct ColorWord {
    const char* word;
    ColorChoice choice;
};

constexpr char color_switch[] = "--color";
constexpr ColorWord color_words[] = {
    {"auto", ColorChoice::automatic},
    {"always", ColorChoice::always},
    {"never", ColorChoice::never},
};

// "--color=WHEN"; "--color" alone, as in the GNU tools, is "always".
ArgumentAction handle_color(const char* text) {
    const char* when = text + sizeof color_switch - 1;
    if (*when == '\0') {
        color_choice = ColorChoice::always;
        return ArgumentAction::go_on;
    }
    for (const ColorWord& word : color_words) {
        if (*when == '=' && std::strcmp(when + 1, word.word) == 0) {
            color_choice = word.choice;
            return ArgumentAction::go_on;
        }
    }
    name_mistake(std::string("--color takes auto, always or never: `") + text + "`" + where_from());
    return ArgumentAction::usage_error;
}

bool starts_with(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

} // namespace

bool report_in_color() {
    if (mopts.html || mopts.json) {
        return false;
    }
    if (color_choice != ColorChoice::automatic) {
        return color_choice == ColorChoice::always;
    }
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return (no_color == nullptr || no_color[0] == '\0') && term != nullptr && term[0] != '\0' &&
           std::strcmp(term, "dumb") != 0 && output_is_terminal();
}

ArgumentAction handle_argument(const char* text) {
    if (starts_with(text, color_switch) &&
        (text[sizeof color_switch - 1] == '\0' || text[sizeof color_switch - 1] == '=')) {
        return handle_color(text);
    }
    for (const LongSwitch& long_switch : long_switches) {
        if (std::strcmp(text, long_switch.name) == 0) {
            if (long_switch.flag != nullptr) {
                mopts.*long_switch.flag = 1;
            }
            return long_switch.action;
        }
    }
    if (is_switch(text)) {
        return handle_switch(text);
    }
    if (file_exists(text)) {
        if (!filename_matches(text)) {
            warn_unread_name(text);
        }
        library_file_add(text);
    } else if (!resource_exists(text)) {
        name_mistake(std::string("no such library file `") + text + "`");
        return ArgumentAction::usage_error;
    }
    return ArgumentAction::go_on;
}

namespace {

// Whether the document switch of letter `letter` is on after `arguments`: its
// own last sign decides, and the other document switch on turns it off.
bool document_asked(int count, char* const* arguments, char letter, char other) {
    bool on = false;
    for (int i = 0; i < count; ++i) {
        const char* text = arguments[i];
        if (!is_switch(text)) {
            continue;
        }
        const char switch_letter = ascii_lower(text[1]);
        if (switch_letter == letter) {
            on = text[0] == '+';
        } else if (switch_letter == other && text[0] == '+') {
            on = false;
        }
    }
    return on;
}

} // namespace

bool json_asked(int count, char* const* arguments) {
    return document_asked(count, arguments, 'j', 'i');
}

bool ics_asked(int count, char* const* arguments) {
    return document_asked(count, arguments, 'i', 'j');
}

void arguments_from(const char* file) {
    argument_file = file;
}
