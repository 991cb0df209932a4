#include "front/tevo.h"

#include "dates/cal.h"
#include "dates/daynum.h"
#include "dates/jdn_l.h"
#include "front/build_config.h"
#include "front/report.h"
#include "front/screens.h"
#include "front/state.h"
#include "library/library.h"
#include "library/lls.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// Every calendar line is exact from 1 January 4713 BC to 31 December 1,465,072,
// the last year whose serial day numbers the Gregorian conversion forms in 32 bits.
constexpr std::int32_t earliest_year = -4713;
constexpr std::int32_t latest_year = 1465072;

constexpr std::uint32_t default_options = ((1u << (lib_r + 1)) - 1) & ~(1u << opt_s);
constexpr std::uint32_t list_slots = 3;

const char* const fallback_patterns[] = {"./*", "./lib/*", TEVO_DEFAULT_LIBRARY_PATTERN};

// ASCII letters only: a byte above 127 matches no letter.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

void handle_switch(const std::string& argument) {
    const bool sign = argument[0] == '+';
    switch (letter_at(argument, 2)) {
    case 'c':
        letter_switch(argument, sign, calendar_switches, all_calendars);
        break;
    case 'd':
        mopts.debug = sign;
        break;
    case 'f':
        force_date(argument);
        break;
    case 'h':
        show_usage(0);
    case 'l':
        library_switch(argument, sign);
        break;
    case 's':
        option_set(opt_s, sign);
        break;
    case 'v':
        show_version();
    default:
        show_usage(1);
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

void handle_argument(const char* text) {
    const std::string argument = text;
    if (is_switch(text)) {
        handle_switch(argument);
    } else if (file_exists(text)) {
        library_file_add(text);
    } else if (!resource_exists(text)) {
        show_usage(1);
    }
}

// A report that could not be written is a failure, not a success. Runs last at
// exit, after everything has been printed.
void check_output() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return;
    }
    const int reason = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "tevo: write error: %s\n", std::strerror(reason));
    _exit(EXIT_FAILURE);
}

void start_up() {
    opts = default_options;
    mopts = {};
    const char* gateway = std::getenv("GATEWAY_INTERFACE");
    if (gateway != nullptr && std::strstr(gateway, "CGI") != nullptr) {
        mopts.cgi = 1;
        mopts.html = 1;
    }
    if (mopts.cgi) {
        std::printf("Content-Type: text/html; charset=utf-8\n");
        std::printf("\n");
    }
    if (mopts.html) {
        std::printf("<HTML>\n");
        std::printf("<BODY>\n");
    }
    std::atexit(check_output);
    std::atexit(exitfunc);

    LLSsystemInit(list_slots);
    ListEvents = LLScreate(sizeof(EventRecord));
    ListLibraries = LLScreate(sizeof(char*));
    if (ListEvents == -1) {
        criterr("unable to initilize primary linked list (memory error)\n");
    }

    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        criterr("unable to read the local date");
    }
    constexpr int tm_year_base = 1900;
    greg.year = local.tm_year + tm_year_base;
    greg.month = local.tm_mon + 1;
    greg.day = local.tm_mday;
}

void settle_date() {
    if (!gregorian_check_date(greg.year, greg.month, greg.day) || greg.year < earliest_year ||
        greg.year > latest_year) {
        criterr("\ninvalid date:\n day=%d\n month=%d\n year=%d", greg.day, greg.month, greg.year);
    }
    if (mopts.debug) {
        std::printf("debug: raw date: %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
    greg.daynum = daynum(greg.year, greg.month, greg.day);
    greg.dow = dow(greg.year, greg.month, greg.day);
    greg.jdn = ymd_to_jdnl(greg.year, greg.month, greg.day, 0);
}

void library_stage() {
    library_file_read_queued();
    if (events == 0) {
        for (const char* pattern : fallback_patterns) {
            library_file_add(pattern);
        }
        library_file_read_queued();
    }
    if (events == 0) {
        std::printf(mopts.html ? "<P>No birthdays or other events found for today.</P>\n"
                               : "\nNo birthdays or other events found for today.\n");
        return;
    }
    library_sort();
    if (option_on(lib_birthdays)) {
        library_show(event_birthday);
    }
    if (option_on(lib_events)) {
        library_show(event_anniversary);
    }
    if (mopts.debug) {
        std::printf("\ndebug: %i total events\n", events);
    }
}

} // namespace

void criterr(const char* format, ...) {
    std::fputs("tevo: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputs("\n", stderr);
    std::exit(EXIT_FAILURE);
}

void exitfunc() {
    if (events != 0 && LLSnodePtr2First(ListEvents)) {
        EventRecord event;
        do {
            LLSnodeDataTo(ListEvents, &event);
            std::free(event.text);
        } while (LLSnodePtr2Next(ListEvents));
        events = 0;
    }
    if (libraries != 0 && LLSnodePtr2First(ListLibraries)) {
        char* name;
        do {
            LLSnodeDataTo(ListLibraries, &name);
            std::free(name);
        } while (LLSnodePtr2Next(ListLibraries));
        libraries = 0;
    }
}

int main(int argc, char** argv) {
    start_up();
    for (int i = 1; i < argc; ++i) {
        handle_argument(argv[i]);
    }
    settle_date();
    show_calendars();
    if (option_on(lib_events) || option_on(lib_birthdays)) {
        library_stage();
    }
    std::printf(mopts.html ? "<P>That's all for today.</P>\n" : "\nThat's all for today.\n");
    if (mopts.html) {
        std::printf("</BODY>\n");
        std::printf("</HTML>\n");
    }
    return EXIT_SUCCESS;
}
