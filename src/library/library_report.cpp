#include "library/library.h"
#include "library/lls.h"
#include "library/text.h"
#include "library/w_wrap.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

std::int32_t CompareResult = 0;

namespace {

struct SectionHeading {
    EventKind kind;
    const char* text;
    const char* html;
};

constexpr SectionHeading section_headings[] = {
    {event_anniversary, "\nOn this day...", "<H3>On this day...</H3>"},
    {event_reminder, "\nDon't forget...", "<H3>Don't forget...</H3>"},
    {event_birthday, "\nHappy Birthday to...", "<H3>Happy Birthday to...</H3>"},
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
    LLSnodeForEach<EventRecord>(
        ListEvents, [&records](const EventRecord& record) { records.push_back(record); });
    return records;
}

} // namespace

int events_compare(const void* a, const void* b) {
    const auto* placed = static_cast<const EventRecord*>(a);
    const auto* listed = static_cast<const EventRecord*>(b);
    std::int32_t difference = listed->year - placed->year; // years in [-999, 9999]
    if (difference == 0) {
        difference = compare_folded(listed->text, placed->text);
    }
    CompareResult = difference;
    return difference < 0 ? 1 : 0;
}

// The order is that of inserting each record, in list order, before the first
// record of the sorted list that does not sort before it. Sorting the reversed
// list stably gives the same order, equal records included, in n log n.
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
    std::vector<EventRecord> records;
    try {
        records = copy_events();
    } catch (const std::bad_alloc&) {
        LLSdelete(sorted);
        report_no_memory_for_sort();
        return 0;
    }
    std::reverse(records.begin(), records.end());
    std::stable_sort(records.begin(), records.end(),
                     [](const EventRecord& x, const EventRecord& y) {
                         return events_compare(&y, &x) == 1; // x sorts before y
                     });
    for (const EventRecord& record : records) {
        if (LLSnodeAddFrom(sorted, &record) != 0) {
            LLSdelete(sorted);
            report_no_memory_for_sort();
            return 0;
        }
    }
    LLSdelete(ListEvents);
    ListEvents = sorted;
    return 1;
}

void library_show(std::int32_t kind) {
    bool heading_printed = false;
    LLSnodeForEach<EventRecord>(ListEvents, [kind, &heading_printed](const EventRecord& record) {
        if (record.kind != kind) {
            return;
        }
        if (!heading_printed) {
            print_heading(kind);
            heading_printed = true;
        }
        if (record.year != 0) {
            std::printf("In %4i ", record.year);
        }
        library_event_show(record.text, record.year != 0 ? indent_with_year : indent_without_year);
        if (mopts.html) {
            std::fputs("<BR>\n", stdout);
        }
        std::putchar('\n');
    });
}

void library_event_show(char* text, std::int32_t indent) {
    // The difference is taken in 32 bits and read unsigned: a terminal narrower
    // than the indent gives a huge width, and the text is not wrapped.
    const std::uint32_t width =
        static_cast<std::uint32_t>(get_terminal_width()) - static_cast<std::uint32_t>(indent);
    word_wrap(text, width);
    const bool escape = mopts.html != 0;
    const char* run = text; // the bytes not yet written, all printed as they are
    for (const char* p = text; *p != '\0'; ++p) {
        const char* entity = escape ? html_entity(*p) : nullptr;
        if (*p != '\n' && entity == nullptr) {
            continue;
        }
        std::fwrite(run, 1, static_cast<std::size_t>(p - run), stdout);
        run = p + 1;
        if (entity != nullptr) {
            std::fputs(entity, stdout);
        } else {
            std::putchar('\n');
            print_blanks(indent);
        }
    }
    std::fwrite(run, 1, std::strlen(run), stdout);
}
