#include "front/page.h"

#include "front/cache_validators.h"
#include "front/feed_address.h"
#include "front/held_output.h"
#include "front/json_report.h"
#include "front/own_lines.h"
#include "front/page_style.h"
#include "front/report.h"
#include "front/request_body.h"
#include "library/fingerprint.h"
#include "library/html.h"
#include "library/waiting_output.h"
#include "state/state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <poll.h>
#include <unistd.h>

namespace {

enum class Outcome {
    unfinished, // the run ended some other way
    report,
    screen,
    usage_error,
    bad_request,
    too_large, // a bad request for its body's size
    fatal,
};

// Texts the writer needs at exit, kept where no allocation is needed to reach
// them; a text longer than its room is cut.
constexpr std::size_t title_room = 128;
constexpr std::size_t link_room = 128;
constexpr std::size_t message_room = 2048;
constexpr std::size_t address_room = 512;

// A navigation link; `query` is the text after the "?" and matters only when `shown` is set.
struct Link {
    bool shown = false;
    char query[link_room] = {};
};

struct PageState {
    bool started = false;
    bool head = false;         // the request asks for the header alone
    bool held = false;         // standard output goes to `held_file`
    std::FILE* real = nullptr; // the server's end of standard output
    std::FILE* held_file = nullptr;
    Outcome outcome = Outcome::unfinished;
    int exit_status = EXIT_FAILURE;
    char day[title_room] = {}; // "Saturday, June 14, AD 2003"
    Link previous, today, next, week;
    Link feed; // the feed of the page's days
    // The feed of the days from today, for a calendar program to subscribe to:
    // the whole address, "webcal://host/path?..." when the server names both.
    char subscribe[address_room] = {};
    bool dated = false; // the request chose the day
    // The form that goes to a day: the selected day as a date field takes it
    // (empty outside the years 1 to 9999), and the pairs it keeps.
    char date_value[sizeof "9999-12-31"] = {};
    char ahead[sizeof "366"] = {};
    bool ages = false;
    Validators validators;
    char message[message_room] = {};
};

// Has no destructor to run, so it is still intact when the exit handler reads it.
PageState page;

void keep(char* room, std::size_t size, const char* text) {
    // The "%s" keeps percent signs in the text from being read as a format; snprintf cuts what
    // does not fit and still terminates it.
    std::snprintf(room, size, "%s", text);
}

struct Status {
    int code;
    const char* line; // the Status header's value
};

constexpr Status ok{200, nullptr};
constexpr Status bad_request{400, "400 Bad Request"};
constexpr Status content_too_large{413, "413 Content Too Large"};
constexpr Status server_error{500, "500 Internal Server Error"};

Status status_of(Outcome outcome, int exit_status) {
    switch (outcome) {
    case Outcome::report:
        return exit_status == EXIT_SUCCESS ? ok : server_error;
    case Outcome::screen:
        return ok;
    case Outcome::bad_request:
        return bad_request;
    case Outcome::too_large:
        return content_too_large;
    default:
        return server_error;
    }
}

void put(const char* text) {
    std::fputs(text, page.real);
}

void put_text(const char* text) {
    html_write_text(page.real, text);
}

// A JSON string of `text` without allocating: '"', '\' and controls escaped,
// bytes past ASCII as "?" (the messages are the program's own, in English).
void put_json_string(const char* text) {
    std::fputc('"', page.real);
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"' || byte == '\\') {
            std::fprintf(page.real, "\\%c", byte);
        } else if (byte == '\n') {
            std::fputs("\\n", page.real);
        } else if (byte < 0x20 || byte == 0x7F) {
            std::fprintf(page.real, "\\u%04x", byte);
        } else {
            std::fputc(byte < 0x80 ? byte : '?', page.real);
        }
    }
    std::fputc('"', page.real);
}

// The page carries its own icon, so that the browser asks the server for none.
constexpr char icon[] =
    "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E"
    "%3Crect x='1' y='2' width='14' height='13' rx='2' fill='%230b57b0'/%3E"
    "%3Crect x='3' y='6' width='10' height='7' fill='%23fff'/%3E%3C/svg%3E";

// What the run held, when it was held.
void put_held() {
    if (page.held) {
        send_held(page.held_file, page.real);
    }
}

void put_head(const char* title, const char* description, const Link* feed = nullptr) {
    put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n<title>");
    put_text(title);
    put("</title>\n<meta name=\"description\" content=\"");
    put_text(description);
    put("\">\n<link rel=\"icon\" href=\"");
    put(icon);
    put("\">\n");
    if (feed != nullptr && feed->shown) {
        put("<link rel=\"alternate\" type=\"text/calendar\" title=\"These events as a "
            "calendar feed\" href=\"?");
        put_text(feed->query);
        put("\">\n");
    }
    put("<style>\n");
    put(page_stylesheet());
    put("</style>\n</head>\n<body>\n");
}

// Writes nothing for a link that is not shown; a null `rel` leaves that attribute out.
void put_link(const Link& link, const char* rel, const char* text) {
    if (!link.shown) {
        return;
    }
    put("<a href=\"?");
    put_text(link.query);
    put("\"");
    if (rel != nullptr) {
        put(" rel=\"");
        put(rel);
        put("\"");
    }
    put(">");
    put(text);
    put("</a>\n");
}

// A form that goes to any day by itself, without a script: its fields make the
// query string, and keep the pairs the page was asked with.
void put_day_form() {
    put("<form method=\"get\" class=\"go\">\n<label for=\"date\">Go to</label>\n"
        "<input type=\"date\" id=\"date\" name=\"date\" required");
    if (page.date_value[0] != '\0') {
        put(" value=\"");
        put(page.date_value);
        put("\"");
    }
    put(">\n");
    if (page.ahead[0] != '\0') {
        put("<input type=\"hidden\" name=\"ahead\" value=\"");
        put(page.ahead);
        put("\">\n");
    }
    put("<label><input type=\"checkbox\" name=\"ages\" value=\"\"");
    put(page.ages ? " checked" : "");
    put("> Ages</label>\n<button type=\"submit\">Show</button>\n</form>\n");
}

void put_report(const Status& status) {
    char title[title_room + sizeof ": tevo"];
    std::snprintf(title, sizeof title, "%s: tevo", page.day);
    char description[title_room + sizeof "The calendars, birthdays and anniversaries of ."];
    std::snprintf(description, sizeof description,
                  "The calendars, birthdays and anniversaries of %s.", page.day);
    put_head(title, description, &page.feed);
    put("<header>\n<h1>");
    put_text(page.day);
    put("</h1>\n<nav aria-label=\"Days\">\n");
    put_link(page.previous, "prev", "Previous day");
    put_link(page.today, nullptr, "Today");
    put_link(page.next, "next", "Next day");
    put_link(page.week, nullptr, "The week ahead");
    put("</nav>\n");
    put_day_form();
    if (page.subscribe[0] != '\0') {
        put("<p class=\"feed\"><a href=\"");
        put_text(page.subscribe);
        put("\">Subscribe</a> to the events of the next 30 days in a calendar program</p>\n");
    }
    put("</header>\n<main>\n");
    if (status.code != ok.code) {
        put("<p class=\"error\" role=\"alert\">This report is incomplete: the server could not "
            "read or hold all of it. Its error log says why.</p>\n");
    }
    put_held();
}

// A page of its own for what is no report: a heading, an explanation, and the
// screen or message.
void put_notice(const char* title, const char* heading, const char* explanation) {
    put_head(title, title);
    put("<main>\n<h1>");
    put(heading);
    put("</h1>\n");
    if (explanation != nullptr) {
        put("<p>");
        put(explanation);
        put("</p>\n");
    }
}

// A report or a screen is what the run held; anything else, the message kept.
bool shows_held(Outcome outcome) {
    return outcome == Outcome::report || outcome == Outcome::screen ||
           outcome == Outcome::usage_error;
}

// The message kept, without the line feed a fatal error's text begins with.
const char* kept_message() {
    return page.message[0] == '\n' ? page.message + 1 : page.message;
}

void put_html_page(Outcome outcome, const Status& status) {
    switch (outcome) {
    case Outcome::report:
        put_report(status);
        break;
    case Outcome::screen:
        put_notice("tevo", "tevo", nullptr);
        put_held();
        break;
    case Outcome::usage_error:
        put_notice("Server error: tevo", "Server error",
                   "The server runs tevo with arguments it does not take: whoever set up the "
                   "server can mend the script that starts it. tevo answered:");
        put_held();
        break;
    case Outcome::bad_request:
    case Outcome::too_large:
        put_notice("Bad request: tevo", "Bad request", nullptr);
        put("<p>");
        put_text(page.message);
        put(".</p>\n<p><a href=\"?\">The page of today</a></p>\n");
        break;
    default:
        put_notice("Server error: tevo", "Server error",
                   "tevo could not make the page of the day:");
        put("<pre>");
        put_text(kept_message());
        put("</pre>\n");
        break;
    }
    put("</main>\n</body>\n</html>\n");
}

void put_json_page(Outcome outcome) {
    if (shows_held(outcome)) {
        put_held();
        return;
    }
    put("{\"error\": ");
    put_json_string(kept_message());
    put("}\n");
}

// A feed's errors are plain text: a calendar program shows no more.
void put_feed_page(Outcome outcome) {
    if (shows_held(outcome)) {
        put_held();
        return;
    }
    put(kept_message());
    put("\n");
}

const char* content_type(Outcome outcome) {
    if (!mopts.json && !mopts.ics) {
        return "text/html; charset=utf-8";
    }
    const bool screen = outcome == Outcome::screen || outcome == Outcome::usage_error;
    if (screen || (mopts.ics && outcome != Outcome::report)) {
        return "text/plain; charset=utf-8";
    }
    return mopts.ics ? "text/calendar; charset=utf-8" : "application/json; charset=utf-8";
}

// Runs at exit: the whole page, from what the run left.
void write_page() {
    Outcome outcome = page.outcome;
    // A failure found here must also make the exit status; the others made it.
    bool failed_here = true;
    if (page.held && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        const int reason = errno != 0 ? errno : EIO;
        std::snprintf(page.message, sizeof page.message, "The page could not be held: %s",
                      std::strerror(reason));
        outcome = Outcome::fatal;
    } else if (outcome == Outcome::unfinished) {
        keep(page.message, sizeof page.message, "The run ended before its page was complete");
        outcome = Outcome::fatal;
    } else {
        failed_here = false;
    }
    if (failed_here) {
        std::fprintf(stderr, "tevo: %s\n", page.message);
    }
    const Status status = status_of(outcome, page.exit_status);
    const bool validated =
        outcome == Outcome::report && status.code == ok.code && page.validators.given;
    if (validated && page.validators.not_modified) {
        put("Status: 304 Not Modified\n");
        put_validators(page.real, page.validators);
        put("\n");
    } else {
        if (status.line != nullptr) {
            put("Status: ");
            put(status.line);
            put("\n");
        }
        put("Content-Type: ");
        put(content_type(outcome));
        put("\n");
        if (validated) {
            put_validators(page.real, page.validators);
        }
        put("\n");
    }
    const bool body = !page.head && !(validated && page.validators.not_modified);
    if (body && mopts.ics) {
        put_feed_page(outcome);
    } else if (body && mopts.json) {
        put_json_page(outcome);
    } else if (body) {
        put_html_page(outcome, status);
    }
    if (std::fflush(page.real) != 0 || std::ferror(page.real)) {
        const int reason = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "tevo: write error: %s\n", std::strerror(reason));
        _exit(EXIT_FAILURE);
    }
    if (failed_here) {
        _exit(EXIT_FAILURE);
    }
}

// Ends the run with the page that refuses the request for `problem`.
[[noreturn]] void refuse(Outcome outcome, const char* problem) {
    page.outcome = outcome;
    keep(page.message, sizeof page.message, problem);
    std::exit(EXIT_FAILURE);
}

// The days after today a subscription shows.
constexpr std::int32_t subscribed_days = 30;

} // namespace

bool page_start() {
    page.started = true;
    const char* method = std::getenv("REQUEST_METHOD");
    page.head = method != nullptr && std::strcmp(method, "HEAD") == 0;
    page.real = stdout;
    std::atexit(write_page);
    // The body first: the page that refuses it needs nothing held.
    switch (drain_request_body()) {
    case RequestBody::fine:
        break;
    case RequestBody::malformed_length:
        refuse(Outcome::bad_request, "The request's CONTENT_LENGTH is no number");
    case RequestBody::too_large:
        refuse(Outcome::too_large, "The request body is longer than the page reads (1 MiB)");
    }
    page.held = hold_output(page.real, page.held_file);
    if (page.real == nullptr) {
        page.real = stdout;
    }
    return page.held;
}

void page_day(const Query& query) {
    if (!page.started) {
        return;
    }
    keep(page.day, sizeof page.day,
         gregorian_report_text(greg.dow, greg.month, greg.day, greg.year).c_str());
    const QueryDate day{greg.year, greg.month, greg.day};
    QueryDate other{};
    page.previous.shown = previous_day(day, other);
    if (page.previous.shown) {
        keep(page.previous.query, link_room, query_text(query, other).c_str());
    }
    page.next.shown = next_day(day, other);
    if (page.next.shown) {
        keep(page.next.query, link_room, query_text(query, other).c_str());
    }
    page.today.shown = true;
    keep(page.today.query, link_room, query_text_undated(query).c_str());
    Query week = query;
    week.ahead_given = true;
    week.ahead = default_days_ahead;
    page.week.shown = true;
    keep(page.week.query, link_room,
         (query.dated ? query_text(week, day) : query_text_undated(week)).c_str());
    Query feed = query;
    feed.format = Format::ics;
    page.feed.shown = true;
    keep(page.feed.query, link_room,
         with_format((query.dated ? query_text(feed, day) : query_text_undated(feed)), "ics")
             .c_str());
    Query coming = query;
    coming.ahead_given = true;
    coming.ahead = subscribed_days;
    keep(page.subscribe, sizeof page.subscribe,
         subscription_address(with_format(query_text_undated(coming), "ics")).c_str());
    page.dated = query.dated;
    constexpr std::int32_t last_four_digit_year = 9999;
    if (greg.year >= 1 && greg.year <= last_four_digit_year) {
        keep(page.date_value, sizeof page.date_value,
             iso_date(greg.year, greg.month, greg.day).c_str());
    }
    if (query.ahead_given) {
        keep(page.ahead, sizeof page.ahead, std::to_string(query.ahead).c_str());
    }
    page.ages = query.ages;
}

void page_report_end(int exit_status) {
    if (page.started) {
        page.outcome = Outcome::report;
        page.exit_status = exit_status;
        if (exit_status == EXIT_SUCCESS && reading_request(std::getenv("REQUEST_METHOD"))) {
            settle_validators(page.validators, page.dated, page.subscribe);
        }
    }
}

// Both kinds show the held text, but a usage error is answered with a 500 and an explanation,
// since the server's own setup caused it.
void page_screen(bool usage_error) {
    if (page.started) {
        page.outcome = usage_error ? Outcome::usage_error : Outcome::screen;
    }
}

// Only records the message; ending the run is left to the caller.
void page_fatal(const char* message) {
    if (page.started) {
        page.outcome = Outcome::fatal;
        keep(page.message, sizeof page.message, message);
    }
}

void page_bad_request(const std::string& problem) {
    refuse(Outcome::bad_request, problem.c_str());
}
