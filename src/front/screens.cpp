#include "front/screens.h"

#include "front/build_config.h"
#include "front/calendar_lines.h"
#include "front/json_report.h"
#include "front/library_folders.h"
#include "front/page.h"
#include "library/html.h"
#include "state/state.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The lines of the project's addresses on the screens; where the build gave
// none, the manual page.
constexpr bool project_address_given = sizeof TEVO_PROJECT_URL > 1;
constexpr const char* project_line =
    project_address_given ? "   " TEVO_PROJECT_URL "\n" : "   man tevo\n";
constexpr const char* second_project_line =
    project_address_given && sizeof TEVO_PROJECT_URL2 > 1 ? "   " TEVO_PROJECT_URL2 "\n" : "";

bool json_document = false;
// The mistake that the usage screen repeats, empty when none was named.
std::string mistake;

// Where a screen goes: standard error when standard output holds a JSON
// document.
std::FILE* screen_stream() {
    return json_document ? stderr : stdout;
}

// A screen's text; in an HTML page escaped, since it may quote the environment.
void put(const std::string& text) {
    if (mopts.html) {
        html_write_text(stdout, text.data(), text.size());
    } else {
        std::fputs(text.c_str(), screen_stream());
    }
}

// The array must end with a null pointer, the only thing that stops the loop.
void print_lines(const char* const* lines) {
    for (; *lines != nullptr; ++lines) {
        put(*lines);
    }
}

// In an HTML page a screen is preformatted text, after whatever the page holds.
void begin_screen(bool usage_error) {
    // Comes before any of the screen's text, so the page writer knows the kind of screen, and with
    // it the status, before the run ends.
    page_screen(usage_error);
    if (mopts.html) {
        std::fputs("<pre>", stdout);
    }
}

[[noreturn]] void end_screen(int status) {
    if (mopts.html) {
        std::fputs("</pre>\n", stdout);
    }
    const bool repeat = status != EXIT_SUCCESS && !mistake.empty() && !mopts.cgi;
    if (repeat) {
        std::fprintf(stderr, "tevo: %s\n", mistake.c_str());
    }
    if (repeat) {
        json_error(mistake);
    } else if (json_document) {
        std::puts("{}");
    }
    std::exit(status);
}

// The build date in the form "Jun 14 2003" and time "12:56:24": from
// SOURCE_DATE_EPOCH when the build set it, for reproducible builds, else the
// compiler's own.
struct BuildStamp {
    // "Jun 14 2003" needs 12 bytes with its null byte and "12:56:24" needs 9, so both fit in 16.
    char date[16];
    char time[16];
};

BuildStamp build_stamp() {
#ifdef TEVO_BUILD_EPOCH
    // The compiler's clock stays out of the binary, so that two builds from the
    // same sources and epoch are identical.
    BuildStamp stamp{"??? ?? ????", "??:??:??"};
    // Broken down as UTC, so the text does not depend on the time zone of the machine. If the
    // conversion fails, the question marks set above remain.
    const std::time_t epoch = TEVO_BUILD_EPOCH;
    std::tm utc{};
    if (gmtime_r(&epoch, &utc) != nullptr) {
        // "%e" pads a one-digit day with a blank, as __DATE__ does, so both ways of stamping give
        // the same layout.
        std::strftime(stamp.date, sizeof stamp.date, "%b %e %Y", &utc);
        std::strftime(stamp.time, sizeof stamp.time, "%H:%M:%S", &utc);
    }
#else
    BuildStamp stamp{__DATE__, __TIME__};
#endif
    return stamp;
}

// The usage screen's lines are at most this many characters long.
constexpr std::size_t usage_width = 79;
// The switch column of the usage screen.
constexpr char usage_indent[] = "                ";

// The letters and names of the lines on at start-up or of the further ones,
// after `head`, filled to the screen's width.
std::string calendar_letters_usage(std::string text, bool on_by_default) {
    std::vector<std::string> items;
    for (const CalendarLine& line : calendar_lines) {
        if (line.on_by_default == on_by_default) {
            items.push_back(calendar_line_letters(line) + " " +
                            (line.usage_name != nullptr    ? line.usage_name
                             : line.short_label != nullptr ? line.short_label
                                                           : line.label));
        }
    }
    std::size_t line_start = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        if (text.size() - line_start + 1 + item.size() > usage_width) {
            text += '\n';
            line_start = text.size();
            text += usage_indent;
        } else if (text.size() > line_start + sizeof usage_indent - 1) {
            text += ' ';
        }
        text += item;
    }
    return text + '\n';
}

} // namespace

void show_banner() {
    put("Quillon Vespertide version 1.20pre1 -- Jun 14 2003\n");
    put("Copyright (C) 2026 the tevo authors. Released under the MIT License.\n");
}

void show_usage(std::int32_t code) {
    static const char* const lines[] = {
        "\n",           "usage: tevo [arguments] [library files]\n", "\n",
        "Arguments:\n", "(+/-)c(x)       Add/remove calendar x\n",   nullptr,
    };
    static const char* const more_lines[] = {
        "-fdd[mm[yyyy]]  Force date in format ddmmyyyy\n",
        "-h              Print this usage information\n",
        "-l(+/-)         Enable/disable library support\n",
        "-v              Print version information\n",
        "\n",
        "Who is Jesus Christ?\n",
        "   " TEVO_QUESTION_URL "\n",
        "\n",
        "For further information, see the enclosed documentation or:\n",
        project_line,
        "\n",
        "More arguments:\n",
        "+a[n]           Add the events of the next n days (1 to 366, 7 without n)\n",
        "+n[n]           Coming up: your own events of the next n days (7 without n)\n",
        "+y              Show how many years each event is on its day\n",
        "+j              Write the report as one JSON document\n",
        "+ics            Write the events as an iCalendar feed\n",
        "-fyyyy-mm-dd    Force date in ISO 8601 form\n",
        "-lib:name       Read the library file or pattern name\n",
        "+d              Trace the files and patterns searched\n",
        "--help          Print this usage information\n",
        "--version       Print version information\n",
        "--check         Name each line of the library files that is not read as meant\n",
        "--color=when    Bold headings on a terminal: auto (the default), always, never\n",
        "--no-config     Leave the options file (~/.config/tevo/options) unread\n",
        "+call           Add all calendars, the further ones too (-call removes them)\n",
        nullptr,
    };
    begin_screen(code != 0);
    show_banner();
    print_lines(lines);
    put(calendar_letters_usage(usage_indent, true));
    print_lines(more_lines);
    put(calendar_letters_usage("+c(x)           Add a further calendar x, off by default:", false));
    end_screen(code != 0 ? EXIT_FAILURE : EXIT_SUCCESS);
}

void show_version() {
    static const char* const lines[] = {
        "\n",
        "TEVO\n",
        project_line,
        second_project_line,
        "\n",
        "Who is Jesus Christ?\n",
        "   " TEVO_QUESTION_URL "\n",
        "\n",
        "Portions of this program are in the public domain or belong to their authors.\n",
        "For further information, see the enclosed documentation.\n",
        nullptr,
    };
    begin_screen(false);
    show_banner();
    const BuildStamp stamp = build_stamp();
    put(std::string("\nCompiled on ") + stamp.date + " at " + stamp.time + " using " +
        TEVO_TOOLCHAIN + ".\n");
    if (const char* tz = std::getenv("TZ")) {
        put(std::string("Environment variable 'TZ' set to '") + tz + "'.\n");
    } else {
        put("Unknown timezone.\n");
    }
    print_lines(lines);
    put("\nLibrary files are read from the command line; when those give no event,\n"
        "from these patterns, in this order:\n");
    for (const std::string& folder : fallback_folders_shown()) {
        put("   " + folder + "\n");
    }
    end_screen(EXIT_SUCCESS);
}

void name_mistake(const std::string& message) {
    std::fprintf(stderr, "tevo: %s\n", message.c_str());
    mistake = message;
}

void screens_in_json(bool json) {
    json_document = json;
}

void json_error(const std::string& message) {
    if (json_document) {
        std::printf("{\"error\": %s}\n", json_string(message.c_str()).c_str());
    }
}
