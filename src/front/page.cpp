#include "front/page.h"

#include "front/json_report.h"
#include "front/own_lines.h"
#include "front/report.h"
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

struct Link {
    bool shown = false;
    char query[link_room] = {};
};

// What lets a cache keep a report and ask whether it still holds: the
// report's validators, and how long it stays fresh.
struct Validators {
    bool given = false;
    char etag[sizeof "\"0123456789abcdef\""] = {};
    std::time_t last_modified = 0;
    long long max_age = 0;     // seconds
    bool not_modified = false; // the request's own copy still holds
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

PageState page;

void keep(char* room, std::size_t size, const char* text) {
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

// What was held, from its start, to the server.
void put_held() {
    if (!page.held) {
        return;
    }
    static char block[1 << 16];
    const int held_fd = fileno(page.held_file);
    off_t offset = 0;
    while (true) {
        const ssize_t got = pread(held_fd, block, sizeof block, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        std::fwrite(block, 1, static_cast<std::size_t>(got), page.real);
        offset += got;
    }
}

// The page's icon is part of it, so that the browser asks the server for none.
constexpr char icon[] =
    "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E"
    "%3Crect x='1' y='2' width='14' height='13' rx='2' fill='%230b57b0'/%3E"
    "%3Crect x='3' y='6' width='10' height='7' fill='%23fff'/%3E%3C/svg%3E";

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
        put_text(page.message[0] == '\n' ? page.message + 1 : page.message);
        put("</pre>\n");
        break;
    }
    put("</main>\n</body>\n</html>\n");
}

void put_json_page(Outcome outcome) {
    switch (outcome) {
    case Outcome::report:
    case Outcome::screen:
    case Outcome::usage_error:
        put_held();
        break;
    default:
        put("{\"error\": ");
        put_json_string(page.message[0] == '\n' ? page.message + 1 : page.message);
        put("}\n");
        break;
    }
}

constexpr const char* week_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The header lines that let a cache keep the report: the time in the HTTP form
// ("Sun, 06 Nov 1994 08:49:37 GMT"), whatever the locale.
void put_validators() {
    const Validators& v = page.validators;
    std::tm utc{};
    gmtime_r(&v.last_modified, &utc);
    std::fprintf(page.real, "Last-Modified: %s, %02d %s %d %02d:%02d:%02d GMT\n",
                 week_days[utc.tm_wday], utc.tm_mday, month_names[utc.tm_mon], utc.tm_year + 1900,
                 utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::fprintf(page.real, "ETag: %s\nCache-Control: public, max-age=%lld\n", v.etag, v.max_age);
}

// A feed's errors are plain text: a calendar program shows no more.
void put_feed_page(Outcome outcome) {
    switch (outcome) {
    case Outcome::report:
    case Outcome::screen:
    case Outcome::usage_error:
        put_held();
        break;
    default:
        put(page.message[0] == '\n' ? page.message + 1 : page.message);
        put("\n");
        break;
    }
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
        put_validators();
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
            put_validators();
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

// Holds standard output in an anonymous temporary file; false when it cannot.
// The server's end is taken first: were it closed, the file would take its place.
bool hold_output() {
    std::fflush(stdout);
    const int real_fd = dup(STDOUT_FILENO);
    if (real_fd < 0) {
        return false;
    }
    page.real = descriptor_nonblocking(real_fd) ? waiting_stream(real_fd) : fdopen(real_fd, "w");
    if (page.real == nullptr) {
        close(real_fd);
        return false;
    }
    page.held_file = std::tmpfile();
    if (page.held_file == nullptr || dup2(fileno(page.held_file), STDOUT_FILENO) < 0) {
        std::fclose(page.real);
        page.real = stdout;
        return false;
    }
    return true;
}

// Reads standard input to its end, or `limit` bytes of it when that is not
// negative, and discards it; how many bytes were read. An input that would
// block is waited for.
long long discard_input(long long limit) {
    static char block[1 << 12];
    long long total = 0;
    while (limit < 0 || total < limit) {
        const std::size_t want =
            limit < 0 ? sizeof block
                      : static_cast<std::size_t>(std::min<long long>(limit - total, sizeof block));
        const ssize_t got = read(STDIN_FILENO, block, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (poll(&input, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

enum class Body { fine, malformed_length, too_large };

// Reads and discards the request body, all of it: a server that is still
// writing a body the program has stopped reading drops the answer. A body
// without CONTENT_LENGTH comes only as the client sent it, chunked
// (HTTP_TRANSFER_ENCODING), and ends with the input.
Body drain_body() {
    const char* length_text = std::getenv("CONTENT_LENGTH");
    if (length_text == nullptr || length_text[0] == '\0') {
        const char* coding = std::getenv("HTTP_TRANSFER_ENCODING");
        if (coding == nullptr || coding[0] == '\0') {
            return Body::fine;
        }
        return discard_input(-1) > longest_body ? Body::too_large : Body::fine;
    }
    // Past this the length is only known to be too large; the input still ends it.
    constexpr long long largest_length = (std::numeric_limits<long long>::max() - 9) / 10;
    long long length = 0; // [0, 10 * largest_length + 9]
    for (const char* p = length_text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return Body::malformed_length;
        }
        if (length <= largest_length) {
            length = length * 10 + (*p - '0');
        }
    }
    discard_input(length);
    return length > longest_body ? Body::too_large : Body::fine;
}

// Ends the run with the page that refuses the request for `problem`.
[[noreturn]] void refuse(Outcome outcome, const char* problem) {
    page.outcome = outcome;
    keep(page.message, sizeof page.message, problem);
    std::exit(EXIT_FAILURE);
}

constexpr long long seconds_a_day = 24 * 60 * 60;

// Local midnight at the start of the day of `now`, `days` (0 or 1) on.
std::time_t local_midnight(std::time_t now, int days) {
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_mday += days;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Whether the If-None-Match list `list` names `etag`, compared weakly as the
// header asks: "W/" is passed over, "*" names any.
bool etag_listed(const char* list, const char* etag) {
    const std::size_t length = std::strlen(etag);
    for (const char* p = list; *p != '\0';) {
        p += std::strspn(p, " \t,");
        const std::size_t token = std::strcspn(p, " \t,");
        if ((token == 1 && *p == '*') || (token == length && std::strncmp(p, etag, length) == 0) ||
            (token == length + 2 && std::strncmp(p, "W/", 2) == 0 &&
             std::strncmp(p + 2, etag, length) == 0)) {
            return true;
        }
        p += token;
    }
    return false;
}

// The time of an HTTP date in its one current form, "Sun, 06 Nov 1994 08:49:37
// GMT"; false for another text (the obsolete forms too: a cache then sends the
// whole page again, which is always right).
bool http_date(const char* text, std::time_t& time) {
    char week_day[4] = {};
    char month[4] = {};
    std::tm utc{};
    int consumed = 0;
    if (std::strlen(text) != sizeof "Sun, 06 Nov 1994 08:49:37 GMT" - 1 ||
        std::sscanf(text, "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", week_day,
                    &utc.tm_mday, month, &utc.tm_year, &utc.tm_hour, &utc.tm_min, &utc.tm_sec,
                    &consumed) != 7 ||
        text[consumed] != '\0') {
        return false;
    }
    const auto* found =
        std::find_if(std::begin(month_names), std::end(month_names),
                     [&month](const char* name) { return std::strcmp(name, month) == 0; });
    if (found == std::end(month_names)) {
        return false;
    }
    utc.tm_mon = static_cast<int>(found - std::begin(month_names));
    utc.tm_year -= 1900;
    time = timegm(&utc);
    return time != static_cast<std::time_t>(-1);
}

// The validators of a report made, from the switches, the day and the library
// files, and whether the request's own copy holds.
void settle_validators() {
    Validators& v = page.validators;
    Fingerprint fingerprint;
    fingerprint.add(opts);
    fingerprint.add(mopts);
    fingerprint.add(greg.year);
    fingerprint.add(greg.month);
    fingerprint.add(greg.day);
    fingerprint.add(page.dated);
    fingerprint.add_text(page.subscribe);
    const std::time_t newest = add_library_files(fingerprint);
    std::snprintf(v.etag, sizeof v.etag, "\"%016llx\"",
                  static_cast<unsigned long long>(fingerprint.value()));
    const std::time_t now = std::time(nullptr);
    if (page.dated) {
        v.last_modified = newest;
        v.max_age = seconds_a_day;
    } else {
        // The page of today became what it is at midnight at the latest.
        v.last_modified = std::max(newest, local_midnight(now, 0));
        v.max_age = std::max<long long>(1, local_midnight(now, 1) - now);
    }
    v.last_modified = std::min(v.last_modified, now);
    v.given = true;
    const char* none_match = std::getenv("HTTP_IF_NONE_MATCH");
    const char* modified_since = std::getenv("HTTP_IF_MODIFIED_SINCE");
    std::time_t since = 0;
    if (none_match != nullptr) {
        v.not_modified = etag_listed(none_match, v.etag);
    } else if (modified_since != nullptr && http_date(modified_since, since)) {
        v.not_modified = v.last_modified <= since;
    }
}

// A request that only reads: the one kind whose answer a cache keeps.
bool reading_request(const char* method) {
    return method == nullptr || std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
}

// The days after today a subscription shows.
constexpr std::int32_t subscribed_days = 30;

std::string with_format(const std::string& query, const char* format) {
    return query + (query.empty() ? "" : "&") + "format=" + format;
}

// Whether each character of `text` is a letter, a digit or one of `others`.
bool made_of(const char* text, const char* others) {
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && std::strchr(others, c) == nullptr) {
            return false;
        }
    }
    return true;
}

// The address of the feed of `query` at the server's host and the script's path,
// as webcal: names it; the query alone, relative to the page, when the server
// gives no host or path of the plain form an address takes.
std::string subscription_address(const std::string& query) {
    const char* host = std::getenv("HTTP_HOST");
    const char* script = std::getenv("SCRIPT_NAME");
    constexpr std::size_t longest_part = 200;
    if (host == nullptr || script == nullptr || host[0] == '\0' || script[0] != '/' ||
        std::strlen(host) > longest_part || std::strlen(script) > longest_part ||
        !made_of(host, ".-:[]") || !made_of(script, "/._-~")) {
        return "?" + query;
    }
    return std::string("webcal://") + host + script + "?" + query;
}

} // namespace

bool page_start() {
    page.started = true;
    const char* method = std::getenv("REQUEST_METHOD");
    page.head = method != nullptr && std::strcmp(method, "HEAD") == 0;
    page.real = stdout;
    std::atexit(write_page);
    // The body first: the page that refuses it needs nothing held.
    switch (drain_body()) {
    case Body::fine:
        break;
    case Body::malformed_length:
        refuse(Outcome::bad_request, "The request's CONTENT_LENGTH is no number");
    case Body::too_large:
        refuse(Outcome::too_large, "The request body is longer than the page reads (1 MiB)");
    }
    page.held = hold_output();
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
            settle_validators();
        }
    }
}

void page_screen(bool usage_error) {
    if (page.started) {
        page.outcome = usage_error ? Outcome::usage_error : Outcome::screen;
    }
}

void page_fatal(const char* message) {
    if (page.started) {
        page.outcome = Outcome::fatal;
        keep(page.message, sizeof page.message, message);
    }
}

void page_bad_request(const std::string& problem) {
    refuse(Outcome::bad_request, problem.c_str());
}

const char* page_stylesheet() {
    return ":root {\n"
           "  --page: #fbfaf7; --panel: #ffffff; --text: #1d1f23; --muted: #565b62;\n"
           "  --link: #0b57b0; --rule: #dcd8cf; --alert: #a4161a;\n"
           "}\n"
           "@media (prefers-color-scheme: dark) {\n"
           "  :root {\n"
           "    --page: #15171a; --panel: #1e2125; --text: #e8e6e3; --muted: #a9afb7;\n"
           "    --link: #8cb8ff; --rule: #3a3d42; --alert: #ff8a80;\n"
           "  }\n"
           "}\n"
           "* { box-sizing: border-box; }\n"
           "body { margin: 0; background: var(--page); color: var(--text);\n"
           "  font: 1.0625rem/1.5 system-ui, -apple-system, \"Segoe UI\", Roboto, "
           "\"Noto Sans\", sans-serif; }\n"
           "header, main { max-width: 46rem; margin: 0 auto; padding: 0 1rem; }\n"
           "header { padding-top: 1.5rem; }\n"
           "main { padding-bottom: 2rem; }\n"
           "h1 { font-size: clamp(1.5rem, 6vw, 2.25rem); line-height: 1.2; margin: 0 0 0.5rem; }\n"
           "h2 { font-size: 1.25rem; margin: 1.75rem 0 0.25rem; }\n"
           "a { color: var(--link); }\n"
           "nav, form.go { display: flex; flex-wrap: wrap; align-items: center;\n"
           "  gap: 0.25rem 1.25rem; }\n"
           "nav a { padding: 0.25rem 0; }\n"
           "form.go { gap: 0.5rem 0.75rem; margin-top: 0.5rem; }\n"
           "p.feed { margin: 0.75rem 0 0; }\n"
           "input, button { font: inherit; color: var(--text); background: var(--panel);\n"
           "  border: 1px solid var(--muted); border-radius: 0.25rem; padding: 0.25rem 0.5rem; }\n"
           "input[type=checkbox] { width: 1.25rem; height: 1.25rem; vertical-align: middle; }\n"
           "button { cursor: pointer; }\n"
           "details.calendars { margin: 1rem 0; }\n"
           "summary { cursor: pointer; font-weight: 600; padding: 0.5rem 0; }\n"
           "table { width: 100%; border-collapse: collapse; background: var(--panel); }\n"
           "th, td { text-align: left; vertical-align: top; padding: 0.4rem 0.75rem;\n"
           "  border-bottom: 1px solid var(--rule); }\n"
           "th { font-weight: 600; color: var(--muted); width: 38%; }\n"
           "ul { list-style: none; margin: 0; padding: 0; }\n"
           "li { padding: 0.35rem 0; border-bottom: 1px solid var(--rule); }\n"
           "pre { white-space: pre-wrap; overflow-wrap: anywhere; }\n"
           ".debug { font-family: monospace; color: var(--muted); overflow-wrap: anywhere; }\n"
           ".error { color: var(--alert); font-weight: 600; }\n"
           ".mark { color: var(--link); font-weight: 600; }\n"
           "@media (max-width: 30rem) {\n"
           "  th, td { display: block; width: auto; }\n"
           "  th { border-bottom: 0; padding-bottom: 0; }\n"
           "  td { padding-top: 0.1rem; }\n"
           "}\n"
           // A narrow screen shows the day's events first and folds the
           // calendars after them; a wide one shows the calendars open.
           "@media (width < 40em) {\n"
           "  main { display: flex; flex-direction: column; }\n"
           "  main > details.calendars { order: 1; }\n"
           "  main > p:last-child { order: 2; }\n"
           "}\n"
           "@media (width >= 40em) {\n"
           "  details.calendars > summary { display: none; }\n"
           "  details.calendars::details-content { content-visibility: visible; }\n"
           "}\n";
}
