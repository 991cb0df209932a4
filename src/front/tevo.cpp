#include "front/tevo.h"

#include "dates/date_range.h"
#include "front/build_config.h"
#include "front/calendar_lines.h"
#include "front/check_report.h"
#include "front/command_line.h"
#include "front/install_folders.h"
#include "front/json_report.h"
#include "front/library_folders.h"
#include "front/options_file.h"
#include "front/page.h"
#include "front/report.h"
#include "front/request.h"
#include "front/screens.h"
#include "front/time_zone.h"
#include "library/coming_up.h"
#include "library/event_duplicates.h"
#include "library/ics_writer.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "library/report_formats.h"
#include "library/report_sections.h"
#include "library/text_store.h"
#include "library/trace.h"
#include "library/waiting_output.h"
#include "state/selected_day.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr std::uint32_t list_slots = 3;

// The line after an invalid date's message begins with the forms of a date.
constexpr char accepted_forms[] =
    "dates are -fDD, -fDDMM, -fDDMMYYYY (-f1503-44 is 15 March 44 BC) or -fYYYY-MM-DD,";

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

bool under_gateway() {
    const char* gateway = std::getenv("GATEWAY_INTERFACE");
    return gateway != nullptr && std::strstr(gateway, "CGI") != nullptr;
}

// The arguments the program takes: under a gateway not those a server made of a
// search-string query, which come from the request.
int own_argument_count(int argc, char** argv) {
    if (!under_gateway()) {
        return argc;
    }
    return argc - server_made_arguments(std::getenv("QUERY_STRING"), argc - 1, argv + 1);
}

void start_up(int argc, char** argv) {
    // Where no waiting stream can be had, a write that would block fails, and the
    // run with it.
    make_stdout_wait();
    opts = default_library_options | default_calendar_bits();
    mopts = {};
    const bool json = json_asked(argc - 1, argv + 1);
    const bool ics = ics_asked(argc - 1, argv + 1);
    if (under_gateway()) {
        mopts.cgi = 1;
        mopts.html = json || ics ? 0 : 1;
        // Known to the page writer also when the run ends before the switch is read.
        mopts.json = json ? 1 : 0;
        mopts.ics = ics ? 1 : 0;
        // The page writer sends the header and what was written once the run is
        // over; it takes the place of check_output.
        if (!page_start()) {
            criterr("cannot hold the page until its status is known: %s", std::strerror(errno));
        }
    } else {
        screens_in_json(json);
        std::atexit(check_output);
        // A report for a file or a pipe goes out in large writes: a million events
        // make 50 MB. A terminal keeps its lines.
        if (!output_is_terminal()) {
            static char report_buffer[1 << 16];
            std::setvbuf(stdout, report_buffer, _IOFBF, sizeof report_buffer);
        }
    }
#if defined(TEVO_FREE_AT_EXIT)
    // What the clean-up releases the process gives back whole at its exit.
    std::atexit(exitfunc);
#endif

    library_set_shipped_pattern(installed_library_pattern);
    LLSsystemInit(list_slots);
    ListEvents = LLScreate(sizeof(EventRecord));
    ListLibraries = LLScreate(sizeof(char*));
    if (ListEvents == -1) {
        criterr("unable to initilize primary linked list (memory error)\n");
    }
    if (ListLibraries == -1) {
        criterr("unable to initialize the list of library files (memory error)");
    }

    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        criterr("unable to read the local date");
    }
    if (!time_zone_loaded(local)) {
        criterr("cannot load time zone `%s`", std::getenv("TZ"));
    }
    constexpr int tm_year_base = 1900;
    greg.year = local.tm_year + tm_year_base;
    greg.month = local.tm_mon + 1;
    greg.day = local.tm_mday;
}

// Which dates are shown and what is derived from them is settle_selected_day's,
// which the tests and the fuzz targets share.
void settle_date() {
    if (!settle_selected_day()) {
        char message[512];
        std::snprintf(message, sizeof message,
                      "\ninvalid date:\n day=%d\n month=%d\n year=%d\n%s from 1 January %d BC to "
                      "31 December %d",
                      greg.day, greg.month, greg.year, accepted_forms, -earliest_year, latest_year);
        json_error(message + 1);
        criterr("%s", message);
    }
    if (mopts.debug) {
        debug_trace("debug: raw date: %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
}

// The fallback patterns; none when memory ran out making them, a loss reported
// with the others.
std::vector<FallbackPattern> fallback_patterns_or_none() {
    try {
        return fallback_patterns();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::pattern);
        return {};
    }
}

// Reads the queued files, and the fallback folders when those gave no event, and
// puts the events in the report's order.
void collect_events(const ReportDays& days) {
    library_file_read_queued(days);
    if (events == 0 && !library_unreadable) {
        const std::vector<FolderNames> listed = warn_unread_folder_files();
        queue_fallback_patterns(fallback_patterns_or_none(), listed);
        library_file_read_queued(days);
    }
    report_losses();
    // Identical events, sorted next to one another, are shown once.
    if (events != 0) {
        library_sort_once(days);
    }
}

bool library_stage_on() {
    return option_on(lib_events) || option_on(lib_birthdays) || option_on(lib_r);
}

// The days after the selected one that "Coming up..." covers, with `coming`
// (`mopts.coming_days` >= 1), and the events of the user's own libraries on them.
ReportDays coming_up_days() {
    const EventDay selected{greg.year, greg.month, greg.day, greg.dow};
    const ReportDays from_selected(selected, mopts.coming_days);
    return ReportDays(from_selected[1], mopts.coming_days - 1);
}

void coming_up_stage() {
    if (mopts.coming_days > 0) {
        const ReportDays days = coming_up_days();
        ComingUp(days).write(mopts.html ? ReportFormat::html : ReportFormat::text);
    }
}

void library_stage(const ReportDays& days) {
    collect_events(days);
    // The reminders alone, with no rule line of the day, print nothing: as the
    // report did before it had any.
    if (events == 0 && !option_on(lib_events) && !option_on(lib_birthdays)) {
        return;
    }
    if (events == 0) {
        std::printf(mopts.html ? "<p>No birthdays or other events found for today.</p>\n"
                               : "\nNo birthdays or other events found for today.\n");
        coming_up_stage();
        return;
    }
    std::int32_t kinds[most_report_sections];
    const std::size_t sections = shown_kinds(kinds);
    if (sections > 0) {
        library_write_report(days, kinds, sections,
                             mopts.html ? ReportFormat::html : ReportFormat::text);
    }
    coming_up_stage();
    if (mopts.debug) {
        debug_trace("\ndebug: %i total events\n", events);
    }
    report_losses();
}

} // namespace

void criterr(const char* format, ...) {
    std::fputs("tevo: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    if (mopts.cgi) {
        va_list again;
        va_copy(again, arguments);
        char message[1024];
        std::vsnprintf(message, sizeof message, format, again);
        va_end(again);
        page_fatal(message);
    }
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputs("\n", stderr);
    std::exit(EXIT_FAILURE);
}

void exitfunc() {
    text_store_release();
    events = 0;
    if (libraries != 0) {
        LLSnodeForEach<char*>(ListLibraries, [](char* name) { std::free(name); });
        libraries = 0;
    }
}

namespace {

// The request's format wins over the script's.
void take_format(const Query& query) {
    mopts.json = query.format == Format::json ? 1 : 0;
    mopts.ics = query.format == Format::ics ? 1 : 0;
    mopts.html = query.format == Format::html ? 1 : 0;
}

// The events of the sections switched on, when the library was read, as the
// feed; without them the feed is an empty calendar.
void feed_report(const ReportDays& days) {
    std::int32_t kinds[most_report_sections];
    const std::size_t sections = events != 0 ? shown_kinds(kinds) : 0;
    library_write_report(days, kinds, sections, ReportFormat::ics);
    report_losses();
}

// An iCalendar date has four digits: a feed of other years is refused, by the
// request's fault under a gateway.
void check_feed_years(const ReportDays& days) {
    if (days[0].year >= ics_first_year && days[days.size() - 1].year <= ics_last_year) {
        return;
    }
    const std::string problem = "An iCalendar feed shows the years " +
                                std::to_string(ics_first_year) + " to " +
                                std::to_string(ics_last_year) + " only";
    if (mopts.cgi) {
        page_bad_request(problem);
    }
    criterr("%s", problem.c_str());
}

// What the request's query string asks for, after the arguments: the request
// chooses the day. A query the page does not take ends the run.
Query take_request() {
    QueryParse parse = parse_query(std::getenv("QUERY_STRING"));
    if (parse.query.format_given) {
        take_format(parse.query);
    }
    if (!parse.ok) {
        page_bad_request(parse.problem);
    }
    const Query& query = parse.query;
    if (query.dated) {
        greg.year = query.date.year;
        greg.month = query.date.month;
        greg.day = query.date.day;
    }
    if (query.ahead_given) {
        mopts.days_ahead = query.ahead;
    }
    if (query.ages) {
        mopts.ages = 1;
    }
    return query;
}

// A run is short, and what the library stage frees it mostly asks for again:
// the reader's blocks, then the sort's and the report's buffers. By default the
// C library hands a large block back to the system when it is freed, and the
// next one is mapped anew, page by page; unmapping it must also reach every
// processor that ran a helper thread. Where the C library can be told to, it
// keeps what is freed for the next request. The peak of memory stays what it is.
void keep_freed_memory() {
#if defined(__GLIBC__)
    // The largest threshold the C library takes: 32 MiB on a 64-bit system.
    constexpr int largest_mapped_threshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, largest_mapped_threshold);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

// From here on no lack of memory ends the run: the event library and the
// reports say what they lost, and the report is printed to its end. Without a
// handler, a request that may fail (the sort's optional buffer, asked for with
// nothrow) gets null and its caller does without; one that may not throws
// std::bad_alloc, which the event library and the reports catch.
void begin_library_stage() {
    std::set_new_handler(nullptr);
    keep_freed_memory();
}

// The run itself; main adds what ends it when memory runs out.
int run(int argc, char** argv) {
    argc = own_argument_count(argc, argv);
    start_up(argc, argv);
    if (!mopts.cgi && !options_file_skipped(argc - 1, argv + 1)) {
        apply_options_file();
    }
    for (int i = 1; i < argc; ++i) {
        switch (handle_argument(argv[i])) {
        case ArgumentAction::go_on:
            break;
        case ArgumentAction::help:
            show_usage(0);
        case ArgumentAction::version:
            show_version();
        case ArgumentAction::usage_error:
            show_usage(1);
        }
    }
    options_file_trace();
    mopts.color = report_in_color() ? 1 : 0;
    if (mopts.check && !mopts.cgi) {
        begin_library_stage();
        return check_library_files();
    }
    const Query query = mopts.cgi ? take_request() : Query{};
    settle_date();
    page_day(query);
    if (mopts.json || mopts.ics) {
        begin_library_stage();
        const ReportDays days = ReportDays::selected();
        if (mopts.ics) {
            check_feed_years(days);
        }
        if (library_stage_on()) {
            collect_events(days);
        }
        if (mopts.ics) {
            feed_report(days);
        } else if (library_stage_on() && mopts.coming_days > 0) {
            const ReportDays coming_days = coming_up_days();
            const ComingUp coming(coming_days);
            json_report(days, &coming);
        } else {
            json_report(days);
        }
    } else {
        show_calendars();
        begin_library_stage();
        if (library_stage_on()) {
            library_stage(ReportDays::selected());
        }
        std::printf(mopts.html ? "<p>That's all for today.</p>\n" : "\nThat's all for today.\n");
    }
    const int status = memory_exhausted || library_unreadable ? EXIT_FAILURE : EXIT_SUCCESS;
    page_report_end(status);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Before the library stage an allocation that fails ends the run here rather
    // than by an exception, which would itself need memory.
    std::set_new_handler([] { criterr("memory full"); });
    // The event library lets no std::bad_alloc out; should one escape all the
    // same, the run still ends with a message, not by std::terminate's signal.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        criterr("memory full");
    }
}
