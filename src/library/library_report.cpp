#include "library/event_notes.h"
#include "library/html.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
#include "library/w_wrap.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

std::int32_t CompareResult = 0;

namespace {

struct SectionHeading {
    EventKind kind;
    const char* text;
    const char* html;
};

constexpr SectionHeading section_headings[] = {
    {event_anniversary, "\nOn this day...", "<h2>On this day...</h2>\n<ul>"},
    {event_reminder, "\nDon't forget...", "<h2>Don't forget...</h2>\n<ul>"},
    {event_birthday, "\nHappy Birthday to...", "<h2>Happy Birthday to...</h2>\n<ul>"},
};

// "In %4i " is eight columns for every year a year field can hold; the text of
// an event without a year starts in the first column.
constexpr std::int32_t indent_with_year = 8;
constexpr std::int32_t indent_without_year = 2;

// A byte of a text, folded, as the unsigned value the order compares.
int folded(const char* p) {
    return static_cast<unsigned char>(ascii_lower(*p));
}

// Negative when `first` comes before `second` with A to Z folded to a to z.
std::int32_t compare_folded(const char* first, const char* second) {
    while (*first != '\0' && folded(first) == folded(second)) {
        ++first;
        ++second;
    }
    return folded(first) - folded(second);
}

void print_blanks(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        std::putchar(' ');
    }
}

void print_heading(std::int32_t kind) {
    for (const SectionHeading& heading : section_headings) {
        if (heading.kind == kind) {
            std::printf("%s\n", mopts.html ? heading.html : heading.text);
        }
    }
}

// Reports a sort that ran out of memory; the events are then shown, all of them,
// in reading order.
void report_no_memory_for_sort() {
    memory_exhausted = true;
    std::fputs("\nerror: insufficient memory\n", stderr);
    std::fputs("warning: unable to initilize linked list for sorting (memory error)\n", stderr);
}

std::vector<EventRecord> copy_events() {
    std::vector<EventRecord> records;
    if (events > 0) {
        records.reserve(static_cast<std::size_t>(events));
    }
    LLSnodeForEach<EventRecord>(
        ListEvents, [&records](const EventRecord& record) { records.push_back(record); });
    return records;
}

// The report's order: negative when `first` comes before `second`, by year,
// then by text with A to Z folded to a to z; 0 when both are equal. The years lie
// in [-999, 9999].
std::int32_t event_order(const EventRecord& first, const EventRecord& second) {
    const std::int32_t years = first.year - second.year;
    return years != 0 ? years : compare_folded(first.text, second.text);
}

// A record and the first eight bytes of its text, folded, as one number that
// orders as the texts do; texts are compared in full only where those agree.
struct SortItem {
    std::uint64_t prefix;
    EventRecord record;
};

std::uint64_t folded_prefix(const char* text) {
    std::uint64_t prefix = 0;
    int shift = 56;
    for (; *text != '\0' && shift >= 0; ++text, shift -= 8) {
        prefix |= std::uint64_t{static_cast<unsigned char>(ascii_lower(*text))} << shift;
    }
    return prefix;
}

// Years of records the reader makes lie in [-999, 9999]; a wider spread is
// sorted by comparisons alone.
constexpr std::int64_t widest_year_spread = 1 << 16;

// The sort's order is the report's, with the folded prefixes deciding between
// texts of one year wherever they differ.
bool item_before(const SortItem& x, const SortItem& y) {
    if (x.record.year == y.record.year && x.prefix != y.prefix) {
        return x.prefix < y.prefix;
    }
    return event_order(x.record, y.record) < 0;
}

// Sorts stably by year, then by folded text: a counting sort by year, which takes
// linear time, then a sort by text within each year.
void sort_stably(std::vector<EventRecord>& records) {
    const auto [lowest, highest] = std::minmax_element(
        records.begin(), records.end(),
        [](const EventRecord& x, const EventRecord& y) { return x.year < y.year; });
    const std::int64_t spread = std::int64_t{highest->year} - lowest->year + 1;
    const std::int32_t first_year = lowest->year;
    std::vector<SortItem> items(records.size());
    // Where each run to be sorted by comparisons begins, and the end of the last.
    std::vector<std::size_t> starts{0, records.size()};
    if (spread <= widest_year_spread) {
        starts.assign(static_cast<std::size_t>(spread) + 1, 0);
        for (const EventRecord& r : records) {
            ++starts[static_cast<std::size_t>(r.year - first_year) + 1];
        }
        for (std::size_t y = 1; y < starts.size(); ++y) {
            starts[y] += starts[y - 1];
        }
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (const EventRecord& r : records) {
            items[next[static_cast<std::size_t>(r.year - first_year)]++] = {folded_prefix(r.text),
                                                                            r};
        }
    } else {
        for (std::size_t i = 0; i < records.size(); ++i) {
            items[i] = {folded_prefix(records[i].text), records[i]};
        }
    }
    for (std::size_t run = 0; run + 1 < starts.size(); ++run) {
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(starts[run]),
                         items.begin() + static_cast<std::ptrdiff_t>(starts[run + 1]), item_before);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = items[i].record;
    }
}

// Orders the records by their day, keeping the order within each day: a counting
// sort, which takes linear time.
void group_by_day(std::vector<EventRecord>& records) {
    // Where each day's records begin, one slot a day and one past the last.
    std::vector<std::size_t> starts(static_cast<std::size_t>(most_days_ahead) + 2, 0);
    for (const EventRecord& r : records) {
        ++starts[static_cast<std::size_t>(r.day_offset) + 1];
    }
    for (std::size_t day = 1; day < starts.size(); ++day) {
        starts[day] += starts[day - 1];
    }
    std::vector<EventRecord> grouped(records.size());
    for (const EventRecord& r : records) {
        grouped[starts[static_cast<std::size_t>(r.day_offset)]++] = r;
    }
    records.swap(grouped);
}

// Puts the records of `ListEvents` into the empty list `sorted` in the report's
// order; false when memory ran out on the way.
bool fill_sorted(std::int32_t sorted) {
    try {
        std::vector<EventRecord> records = copy_events();
        std::reverse(records.begin(), records.end());
        sort_stably(records);
        if (mopts.days_ahead > 0) {
            group_by_day(records);
        }
        for (const EventRecord& record : records) {
            if (LLSnodeAddFrom(sorted, &record) != 0) {
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// What a plain-text report writes before an event's text on its first line,
// its day's label and its year, held back so that a text that needs no wrapping
// goes out with it in one write.
struct Lead {
    static constexpr std::size_t room = 32;
    char bytes[room];
    std::size_t length = 0;

    void add(const char* more, std::size_t size) {
        if (length + size > room) {
            write();
            std::fwrite(more, 1, size, stdout);
            return;
        }
        std::memcpy(bytes + length, more, size);
        length += size;
    }
    void write() {
        std::fwrite(bytes, 1, length, stdout);
        length = 0;
    }
};

// Prints one event text, after `lead`, wrapped to `width` columns less
// `indent`. A plain-text report writes no control character of the text: it
// could drive the terminal. An HTML page leaves the wrapping to the browser
// and writes the text escaped.
void show_event_text(char* text, std::int32_t width, std::int32_t indent, Lead lead = {}) {
    if (mopts.html) {
        lead.write();
        html_write_text(stdout, text);
        return;
    }
    // The difference is taken in 32 bits and read unsigned: a terminal narrower
    // than the indent gives a huge width, and the text is not wrapped.
    const std::uint32_t available =
        static_cast<std::uint32_t>(width) - static_cast<std::uint32_t>(indent);
    // Most texts hold no control character nor the lead byte of one (C0, DEL,
    // 0xC2 of the C1 controls) and are shorter than the width: masking and
    // wrapping would leave them as they are.
    const std::size_t length = std::strlen(text);
    const bool controls = has_control_or_c1_lead(text, length);
    if (!controls && length < available) {
        constexpr std::size_t short_text = 256;
        if (length <= short_text) {
            char line[Lead::room + short_text];
            std::memcpy(line, lead.bytes, lead.length);
            std::memcpy(line + lead.length, text, length);
            std::fwrite(line, 1, lead.length + length, stdout);
            return;
        }
        lead.write();
        std::fwrite(text, 1, length, stdout);
        return;
    }
    lead.write();
    mask_controls(text);
    word_wrap(text, available);
    const char* run = text; // the bytes not yet written, all printed as they are
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\n') {
            continue;
        }
        std::fwrite(run, 1, static_cast<std::size_t>(p - run), stdout);
        run = p + 1;
        std::putchar('\n');
        print_blanks(indent);
    }
    std::fwrite(run, 1, std::strlen(run), stdout);
}

} // namespace

int events_compare(const void* a, const void* b) {
    const auto* placed = static_cast<const EventRecord*>(a);
    const auto* listed = static_cast<const EventRecord*>(b);
    const std::int32_t difference = event_order(*listed, *placed);
    CompareResult = difference;
    return difference < 0 ? 1 : 0;
}

// The order is that of inserting each record, in list order, before the first
// record of the sorted list that does not sort before it. Sorting the reversed
// list stably by events_compare's order gives the same order, equal records
// included.
int library_sort() {
    const std::int32_t sorted = LLScreate(sizeof(EventRecord));
    if (sorted == -1) {
        report_no_memory_for_sort();
        return 0;
    }
    if (!LLSnodePtr2First(ListEvents)) {
        LLSdelete(sorted);
        std::fputs("warning: unable to initilize linked list for sorting\n", stderr);
        return 0;
    }
    if (!fill_sorted(sorted)) {
        LLSdelete(sorted);
        report_no_memory_for_sort();
        return 0;
    }
    LLSdelete(ListEvents);
    ListEvents = sorted;
    return 1;
}

namespace {

// The days the report covers; none when memory ran out listing them, and the
// events are then shown without their days and notes.
std::vector<EventDay> days_or_none() {
    try {
        return shown_days();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::note);
        return {};
    }
}

// What is shown of an event beside its text: the day in front and the notes
// after it, both empty when there are none or memory ran out building them.
struct EventExtras {
    std::string label;
    std::string notes;
};

// The days of a report and the label in front of each day's events, made once
// for a section (empty for a single day): every event of a day shares it.
struct ShownDays {
    std::vector<EventDay> days;
    std::vector<std::string> labels;
};

ShownDays shown_days_and_labels() {
    ShownDays shown{days_or_none(), {}};
    if (shown.days.size() > 1) {
        try {
            for (const EventDay& day : shown.days) {
                shown.labels.push_back(day_label(day));
            }
        } catch (const std::bad_alloc&) {
            // Each event is then shown without its day, and counted so.
            shown.labels.clear();
        }
    }
    return shown;
}

EventExtras event_extras(const EventRecord& record, const ShownDays& shown) {
    const auto offset = static_cast<std::size_t>(record.day_offset);
    if (offset >= shown.days.size()) {
        return {};
    }
    try {
        if (shown.days.size() > 1) {
            if (shown.labels.empty()) {
                throw std::bad_alloc();
            }
            return {shown.labels[offset], event_notes(record, shown.days[offset])};
        }
        return {std::string(), event_notes(record, shown.days[offset])};
    } catch (const std::bad_alloc&) {
        note_loss(Loss::note);
        return {};
    }
}

// Adds "In %4i " to `lead`: for the years a record of the reader holds,
// [-999, 9999], without the cost of a formatted print; printf for any other.
void add_year(Lead& lead, std::int32_t year) {
    constexpr std::int32_t lowest = -999, highest = 9999;
    if (year < lowest || year > highest) {
        lead.write();
        std::printf("In %4i ", year);
        return;
    }
    char field[] = "In      "; // the digits end before its last blank
    char* digit = field + indent_with_year - 1;
    auto magnitude = static_cast<std::uint32_t>(year < 0 ? -year : year); // [0, 9999]
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (year < 0) {
        *--digit = '-';
    }
    lead.add(field, indent_with_year);
}

void show_event(const EventRecord& record, const ShownDays& shown, std::int32_t width) {
    const std::vector<EventDay>& days = shown.days;
    const EventExtras extras = event_extras(record, shown);
    std::int32_t indent = record.year != 0 ? indent_with_year : indent_without_year;
    Lead lead;
    if (days.size() > 1) {
        // Without its label (no memory for it) the column stays where it is.
        constexpr char blanks[] = "           ";
        static_assert(sizeof blanks - 1 == day_label_width);
        if (mopts.html) {
            html_write_text(stdout, extras.label.c_str());
        } else if (extras.label.empty()) {
            lead.add(blanks, day_label_width);
        } else {
            lead.add(extras.label.data(), extras.label.size());
        }
        indent += day_label_width;
    }
    if (record.year != 0) {
        add_year(lead, record.year);
    }
    if (!extras.notes.empty()) {
        try {
            std::string shown = record.text + extras.notes;
            show_event_text(shown.data(), width, indent, lead);
            return;
        } catch (const std::bad_alloc&) {
            note_loss(Loss::note);
        }
    }
    show_event_text(record.text, width, indent, lead);
}

} // namespace

void library_show(std::int32_t kind) {
    bool heading_printed = false;
    // The terminal's width does not change while the section prints.
    const std::int32_t width = get_terminal_width();
    const ShownDays days = shown_days_and_labels();
    auto print = [&](const EventRecord& record) {
        if (!heading_printed) {
            print_heading(kind);
            heading_printed = true;
        }
        if (mopts.html) {
            std::fputs("<li>", stdout);
        }
        show_event(record, days, width);
        if (mopts.html) {
            std::fputs("</li>\n", stdout);
        } else {
            std::putchar('\n');
        }
    };
    // The texts lie in memory in reading order, and the sort scatters them: each
    // event is printed a few events after it was met, and its text asked into
    // the cache (__builtin_prefetch) when it was met, so that the wait for memory
    // overlaps the printing of the events before it. With a million events on one
    // day the whole run takes a quarter less time.
    constexpr std::size_t lookahead = 8;
    EventRecord waiting[lookahead];
    std::size_t met = 0;
    LLSnodeForEach<EventRecord>(ListEvents, [&](const EventRecord& record) {
        if (record.kind != kind) {
            return;
        }
        __builtin_prefetch(record.text);
        EventRecord& slot = waiting[met++ % lookahead];
        if (met > lookahead) {
            print(slot);
        }
        slot = record;
    });
    for (std::size_t i = met > lookahead ? met - lookahead : 0; i < met; ++i) {
        print(waiting[i % lookahead]);
    }
    if (heading_printed && mopts.html) {
        std::fputs("</ul>\n", stdout);
    }
}

void library_event_show(char* text, std::int32_t indent) {
    show_event_text(text, get_terminal_width(), indent);
}
