/*
 * Checks one library file and gathers its line count, event count and problems into a FileCheck.
 * check_library_file loads the file whole, hands an address book to the contacts reader, and
 * otherwise cuts the bytes into lines and gives each non-blank line to the form chosen by its
 * first character. The forms append reasons to a list that starts empty for each line, and a line
 * with reasons becomes one problem. The check of day-first dates runs after the last line, because
 * it weighs the file's dates against each other. Views of lines point into the loaded bytes, which
 * must outlive them.
 */
#include "library/library_check.h"

#include "dates/digits.h"
#include "dates/scaldate.h"
#include "library/contacts.h"
#include "library/line_pass.h"
#include "library/line_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

std::string quoted(std::string_view field) {
    std::string text;
    text.reserve(field.size() + 2);
    text.append(1, '`').append(field).append(1, '`');
    return text;
}

// The field as the reader reads it: blanks, a sign, digits up to another
// character; 0 without digits.
int field_number(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    const bool negative = i < field.size() && field[i] == '-';
    // A sign counts only directly before the digits: "-4" gives -4, while "- 4" gives 0 because
    // the blank stops the digit loop.
    i += i < field.size() && (field[i] == '-' || field[i] == '+') ? 1 : 0;
    // The bound holds only for a narrow column such as the month or day; nothing here stops a
    // longer run of digits from overflowing.
    int value = 0; // [0, 9999]
    for (; i < field.size() && is_digit(field[i]); ++i) {
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

// True for empty text as well, so a caller that needs at least one digit must test for that
// itself.
bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

// Four blanks, or digits written to the right of the field after its blanks,
// with a minus sign before them for a year before the era (" 354", " -44").
bool year_well_formed(std::string_view year) {
    const std::size_t start = year.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return true;
    }
    // For " -44" start is 1 and digits is 2, leaving "44". For "   -" digits is 4, the end of the
    // field, so a lone sign fails.
    const std::size_t digits = year[start] == '-' ? start + 1 : start;
    return digits < year.size() && all_digits(year.substr(digits));
}

constexpr int months = 12;

// The reasons of the month and day columns. A day of the year written day
// first is named as such.
void check_date(int month, int day, std::vector<std::string>& reasons) {
    constexpr std::uint32_t leap_year = 0; // 29 February counts in any year
    // The day is judged only once the month is known to be 1 to 12, since its limit is looked up
    // by month. A line "2512" has month 25 and day 12, so its reason gains the day-first hint;
    // "2530" gets the plain reason.
    if (month < 1 || month > months) {
        reasons.push_back(
            "month " + quoted(std::to_string(month)) + " out of range" +
            (day >= 1 && day <= months ? ": the date reads as day first (write MMDD)" : ""));
    } else if (day < 1 || day > days_in_month(leap_year, static_cast<std::uint32_t>(month))) {
        reasons.push_back("day " + quoted(std::to_string(day)) + " out of range");
    }
}

void check_weekday(char weekday, std::vector<std::string>& reasons) {
    if (weekday == ' ' || weekday == '0' || weekday == 'C' || (weekday >= '1' && weekday <= '6')) {
        return;
    }
    if (weekday >= '7' && weekday <= '9') {
        reasons.push_back("day-of-week column " + quoted(std::string(1, weekday)) +
                          " never matches a day (1 to 6 are Monday to Saturday)");
        return;
    }
    reasons.push_back("day-of-week column " +
                      quoted(weekday == '\t' ? std::string("\\t") : std::string(1, weekday)) +
                      " is not blank, 0, C or a digit 1 to 6");
}

// Checks of what ends a line's content before its line feed: the reader's
// content ends at a NUL byte or a carriage return.
void check_line_end(std::string_view content, std::vector<std::string>& reasons) {
    if (content.find('\0') != std::string_view::npos) {
        reasons.emplace_back("a NUL byte ends the line early");
    } else if (content.find('\r') != std::string_view::npos) {
        reasons.emplace_back("a carriage return ends the line early");
    }
}

void check_event_line(std::string_view content, std::vector<std::string>& reasons, bool& event) {
    check_line_end(content, reasons);
    // The added one stands for the line feed, which content leaves out. Returning here matters
    // because the checks below read fixed columns, up to text_column, without testing the length
    // again.
    if (content.size() + 1 <= shortest_line) {
        reasons.emplace_back("too short: fewer than two characters of text");
        return;
    }
    // No return here: the columns are still present, so a long line can collect further reasons.
    if (content.size() + 1 > piece_size) {
        reasons.emplace_back("longer than 1,023 characters: the rest is not read");
    }
    check_date(field_number(content.substr(month_column, month_width)),
               field_number(content.substr(day_column, day_width)), reasons);
    const std::string_view year = content.substr(year_column, year_width);
    if (!year_well_formed(year)) {
        reasons.push_back("year " + quoted(year) +
                          " is not four digits, blanks, or digits after blanks");
    }
    const char weekday = content[weekday_column];
    check_weekday(weekday, reasons);
    if (content[text_column] == ' ' || content[text_column] == '\t') {
        reasons.emplace_back(content[text_column] == ' ' ? "text begins with a blank"
                                                         : "text begins with a tab");
    }
    // Relies on the list being empty on entry, as any earlier reason would deny the event. A
    // well-formed line with C in the weekday column gives no problem, yet is not counted as an
    // event.
    event = reasons.empty() && weekday != 'C';
}

// Adds no reason and leaves the event flag false, so a comment counts as a line and nothing more.
void check_comment(std::string_view, std::vector<std::string>&, bool&) {}

constexpr LineForm reader_forms[] = {
    {'B', check_event_line},
    {'S', check_event_line},
    {'*', check_comment},
};

// The reader's own forms are searched first, so a caller's form for B, S or * is never reached.
// The pointer leads into the static table or the caller's array, not into the temporary list of
// spans.
const LineForm* form_of(char letter, std::span<const LineForm> more_forms) {
    for (std::span<const LineForm> forms : {std::span<const LineForm>(reader_forms), more_forms}) {
        for (const LineForm& form : forms) {
            if (form.letter == letter) {
                return &form;
            }
        }
    }
    return nullptr;
}

void check_unknown(std::string_view content, std::vector<std::string>& reasons) {
    // Needs a non-empty line, which the caller ensures by skipping blank ones. An indented event
    // line lands here, with a blank as its letter.
    const char letter = content[0];
    const bool lower = letter == 'b' || letter == 's';
    reasons.push_back("unknown kind letter " + quoted(std::string(1, letter)) +
                      (lower ? " (B and S are upper case)" : " (B birthday, S anniversary)"));
}

std::optional<std::string> file_bytes(const char* path, int& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = errno;
        return std::nullopt;
    }
    // A file is checked whole, read a block of this many bytes at a time.
    constexpr std::size_t block_size = 1 << 16;
    std::string bytes;
    char block[block_size];
    // A count of 0 ends the loop both at the end of the file and on a failure; ferror tells them
    // apart afterwards.
    while (const std::size_t got = std::fread(block, 1, sizeof block, file)) {
        bytes.append(block, got);
    }
    // Taken before fclose, which may change errno. After a failed read the bytes already gathered
    // are dropped, while an empty file is a success with an empty string.
    error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (error != 0) {
        return std::nullopt;
    }
    return bytes;
}

FileCheck check_contacts(std::string_view bytes) {
    const Contacts contacts = read_contacts(bytes);
    FileCheck check;
    // Counts line feeds, plus one for a last line without its own: "a\nb" gives 2, "a\n" gives 1
    // and an empty file 0.
    check.lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
                  (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
    check.events = contacts.dates.size();
    for (const ContactProblem& problem : contacts.problems) {
        check.problems.push_back({problem.line, problem.reason, problem.text});
    }
    return check;
}

// The month and day of an event line that names a day either way round.
struct WrittenDate {
    std::size_t line; // from 1
    // A view into the file's bytes, valid only while check_library_file holds them.
    std::string_view content;
    int month;
    int day;
};

// Of a file that writes its dates plainly day first and never plainly month
// first, the dates that may be either.
void check_date_order(const std::vector<WrittenDate>& dates, FileCheck& check) {
    // With day_first true, looks for a month column above 12 beside a day column of 1 to 12, as in
    // "2512"; with false, for the reverse, as in "1225".
    auto plainly = [&](bool day_first) {
        return std::any_of(dates.begin(), dates.end(), [&](const WrittenDate& d) {
            const int first = day_first ? d.month : d.day;
            const int second = day_first ? d.day : d.month;
            return first > months && second >= 1 && second <= months;
        });
    };
    // A single plain month-first date is enough to silence the hint for the whole file.
    if (!plainly(true) || plainly(false)) {
        return;
    }
    for (const WrittenDate& date : dates) {
        // "0407" can be 4 July or 7 April and is named; "0505" is the same day either way and is
        // passed over.
        if (date.month >= 1 && date.month <= months && date.day >= 1 && date.day <= months &&
            date.month != date.day) {
            const std::string reason = "the date may read as day first, as others of the file do";
            // Problems stand in line order with at most one per line, so the first at or after
            // this line is either its own entry, to be extended, or the place to insert. The
            // search starts afresh for each date because an insertion invalidates iterators.
            auto at = std::find_if(check.problems.begin(), check.problems.end(),
                                   [&](const LineProblem& p) { return p.line >= date.line; });
            if (at != check.problems.end() && at->line == date.line) {
                at->reason += "; " + reason;
            } else {
                // The hint does not take the line out of the event count.
                check.problems.insert(at, {date.line, reason, std::string(date.content)});
            }
        }
    }
}

std::string joined(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons) {
        text += text.empty() ? "" : "; ";
        text += reason;
    }
    return text;
}

} // namespace

FileCheck check_library_file(const char* path, std::span<const LineForm> more_forms) {
    int error = 0;
    const std::optional<std::string> bytes = file_bytes(path, error);
    if (!bytes) {
        return {0, 0, {{0, std::string("unable to read: ") + std::strerror(error), ""}}};
    }
    if (is_contacts_name(path)) {
        return check_contacts(*bytes);
    }
    FileCheck check;
    std::vector<WrittenDate> dates;
    std::string_view rest(*bytes);
    while (!rest.empty()) {
        // Without a further line feed, find gives npos and the minimum makes the rest of the file
        // the line.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const bool line_feed = end < rest.size();
        std::string_view content = rest.substr(0, end);
        // Capped because removing more than the view holds is undefined; a last line without a
        // line feed has no extra byte to drop.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Counted before blank lines are skipped, so that reported numbers match the file.
        ++check.lines;
        // Drops one carriage return, so files with CRLF line ends pass; any other left in the line
        // is reported by the event check.
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
        }
        if (content.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        std::vector<std::string> reasons;
        bool event = false;
        if (const LineForm* form = form_of(content[0], more_forms)) {
            form->check(content, reasons, event);
        } else {
            check_unknown(content, reasons);
        }
        // The last line, without a line feed, needs one character more.
        if (event && !line_feed && content.size() == shortest_line) {
            reasons.emplace_back("too short for a last line without a line feed");
            event = false;
        }
        if (event) {
            ++check.events;
        }
        // Lines with problems are kept too, since a date such as "2512" is the very evidence the
        // order check needs.
        if ((content[0] == 'B' || content[0] == 'S') && content.size() > weekday_column) {
            dates.push_back({check.lines, content,
                             field_number(content.substr(month_column, month_width)),
                             field_number(content.substr(day_column, day_width))});
        }
        if (!reasons.empty()) {
            check.problems.push_back({check.lines, joined(reasons), std::string(content)});
        }
    }
    check_date_order(dates, check);
    return check;
}
