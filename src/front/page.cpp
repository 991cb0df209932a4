#include "front/page.h"

#include "front/report.h"
#include "library/html.h"
#include "state/state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Link {
    bool shown = false;
    char query[link_room] = {};
};

struct PageState {
    bool started = false;
    bool held = false;         // standard output goes to `held_file`
    std::FILE* real = nullptr; // the server's end of standard output
    std::FILE* held_file = nullptr;
    Outcome outcome = Outcome::unfinished;
    int exit_status = EXIT_FAILURE;
    char day[title_room] = {}; // "Saturday, June 14, AD 2003"
    Link previous, today, next;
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

void put_head(const char* title) {
    put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n<title>");
    put_text(title);
    put("</title>\n<style>\n");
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

void put_report(const Status& status) {
    char title[title_room + sizeof ": tevo"];
    std::snprintf(title, sizeof title, "%s: tevo", page.day);
    put_head(title);
    put("<header>\n<h1>");
    put_text(page.day);
    put("</h1>\n<nav aria-label=\"Days\">\n");
    put_link(page.previous, "prev", "Previous day");
    put_link(page.today, nullptr, "Today");
    put_link(page.next, "next", "Next day");
    put("</nav>\n</header>\n<main>\n");
    if (status.code != ok.code) {
        put("<p class=\"error\" role=\"alert\">This report is incomplete: the server could not "
            "read or hold all of it. Its error log says why.</p>\n");
    }
    put_held();
}

// A page of its own for what is no report: a heading, an explanation, and the
// screen or message.
void put_notice(const char* title, const char* heading, const char* explanation) {
    put_head(title);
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

const char* content_type(Outcome outcome) {
    if (!mopts.json) {
        return "text/html; charset=utf-8";
    }
    const bool screen = outcome == Outcome::screen || outcome == Outcome::usage_error;
    return screen ? "text/plain; charset=utf-8" : "application/json; charset=utf-8";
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
    if (status.line != nullptr) {
        put("Status: ");
        put(status.line);
        put("\n");
    }
    put("Content-Type: ");
    put(content_type(outcome));
    put("\n\n");
    if (mopts.json) {
        put_json_page(outcome);
    } else {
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
    page.real = fdopen(real_fd, "w");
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

} // namespace

bool page_start() {
    page.started = true;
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
}

void page_report_end(int exit_status) {
    if (page.started) {
        page.outcome = Outcome::report;
        page.exit_status = exit_status;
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
           "nav { display: flex; flex-wrap: wrap; gap: 0.25rem 1.25rem; }\n"
           "nav a { padding: 0.25rem 0; }\n"
           "table { width: 100%; border-collapse: collapse; background: var(--panel);\n"
           "  margin: 1rem 0; }\n"
           "th, td { text-align: left; vertical-align: top; padding: 0.4rem 0.75rem;\n"
           "  border-bottom: 1px solid var(--rule); }\n"
           "th { font-weight: 600; color: var(--muted); width: 38%; }\n"
           "ul { list-style: none; margin: 0; padding: 0; }\n"
           "li { padding: 0.35rem 0; border-bottom: 1px solid var(--rule); }\n"
           "pre { white-space: pre-wrap; overflow-wrap: anywhere; }\n"
           ".debug { font-family: monospace; color: var(--muted); overflow-wrap: anywhere; }\n"
           ".error { color: var(--alert); font-weight: 600; }\n"
           "@media (max-width: 30rem) {\n"
           "  th, td { display: block; width: auto; }\n"
           "  th { border-bottom: 0; padding-bottom: 0; }\n"
           "  td { padding-top: 0.1rem; }\n"
           "}\n";
}
