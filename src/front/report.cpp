#include "front/report.h"

#include "front/calendar_lines.h"
#include "library/html.h"
#include "library/w_wrap.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <cstdio>

namespace {

// The label column is counted in characters: a UTF-8 sequence is one of them.
constexpr std::size_t label_columns = 15;
// What a wrapped value's line break becomes: a line feed and the label's columns.
constexpr char continuation_indent[] = "\n               ";
static_assert(sizeof continuation_indent == label_columns + 2, "one blank a label column");

// Counts the bytes that do not have the form 10xxxxxx, since each UTF-8 character has exactly one
// such leading byte. "Bahá'í" is 8 bytes but counts as 6, because á and í take two bytes each. The
// text must end in a null byte.
std::size_t characters(const char* text) {
    constexpr unsigned char continuation_mask = 0xC0;
    constexpr unsigned char continuation = 0x80;
    std::size_t count = 0;
    for (; *text != '\0'; ++text) {
        if ((static_cast<unsigned char>(*text) & continuation_mask) != continuation) {
            ++count;
        }
    }
    return count;
}

} // namespace

void show_calendar(const char* label, const char* short_label, const char* value) {
    if (short_label == nullptr) {
        short_label = label;
    }
    if (mopts.html) {
        std::fputs("<tr><th scope=\"row\">", stdout);
        html_write_text(stdout, label);
        std::fputs("</th><td>", stdout);
        html_write_text(stdout, value);
        std::fputs("</td></tr>\n", stdout);
    } else {
        const std::size_t width = characters(short_label);
        std::printf("%s%*s", short_label,
                    static_cast<int>(width < label_columns ? label_columns - width : 0), "");
        // Wrapped as the event texts are, each further line under the value.
        std::string wrapped(value);
        const std::int32_t columns =
            get_terminal_width() - static_cast<std::int32_t>(label_columns);
        word_wrap(wrapped.data(), static_cast<std::uint32_t>(std::max(columns, 0)));
        for (const char c : wrapped) {
            if (c == '\n') {
                std::fputs(continuation_indent, stdout);
            } else {
                std::putchar(c);
            }
        }
        std::fputs("\n", stdout);
    }
}

void for_each_calendar_line(
    const std::function<void(const char*, const char*, const std::string&)>& take) {
    for (std::size_t i = 0; i < calendar_lines.size(); ++i) {
        if (!calendar_line_on(i)) {
            continue;
        }
        const CalendarLine& line = calendar_lines[i];
        if (const auto value = line.value(greg)) {
            take(line.label, line.short_label, *value);
        }
    }
}

// In an HTML page the lines are the rows of a table, which opens with its first
// row: a table without rows is no valid table. It is one element a narrow screen
// can fold away.
void show_calendars() {
    bool table = false;
    for_each_calendar_line(
        [&table](const char* label, const char* short_label, const std::string& value) {
            if (mopts.html && !table) {
                std::fputs("<details class=\"calendars\">\n<summary>Calendars</summary>\n"
                           "<table>\n",
                           stdout);
                table = true;
            }
            show_calendar(label, short_label, value.c_str());
        });
    if (table) {
        std::fputs("</table>\n</details>\n", stdout);
    }
}
