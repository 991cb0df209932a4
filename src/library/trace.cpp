#include "library/trace.h"

#include "library/html.h"
#include "state/state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Room for every trace line but those that quote a long argument or path; those
// take a heap buffer, or are cut to this size when there is no memory for one.
constexpr std::size_t short_trace = 512;

void write_html_trace(const char* text, std::size_t length) {
    while (length > 0 && text[0] == '\n') {
        ++text;
        --length;
    }
    while (length > 0 && text[length - 1] == '\n') {
        --length;
    }
    std::fputs("<p class=\"debug\">", stdout);
    html_write_text(stdout, text, length);
    std::fputs("</p>\n", stdout);
}

} // namespace

void debug_trace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (!mopts.html) {
        // Beside a JSON document or a feed the trace goes to standard error, so
        // that the document stays whole for the program that reads it.
        std::vfprintf(mopts.json || mopts.ics ? stderr : stdout, format, arguments);
        va_end(arguments);
        return;
    }
    char line[short_trace];
    va_list again;
    va_copy(again, arguments);
    const int needed = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(again);
        return;
    }
    const auto length = static_cast<std::size_t>(needed);
    char* whole = length < sizeof line ? nullptr : static_cast<char*>(std::malloc(length + 1));
    if (whole != nullptr) {
        std::vsnprintf(whole, length + 1, format, again);
        write_html_trace(whole, length);
        std::free(whole);
    } else {
        write_html_trace(line, std::min(length, sizeof line - 1));
    }
    va_end(again);
}
