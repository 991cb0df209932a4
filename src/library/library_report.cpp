#include "library/event_format.h"
#include "library/helper_threads.h"
#include "library/library.h"
#include "library/list_items.h"
#include "library/lls.h"
#include "library/report_output.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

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

// Most lines of a report are shorter than this.
constexpr std::size_t usual_line_bytes = 64;

void add_text(ReportOutput& out, const char* text) {
    out.add(text, std::strlen(text));
}

void add_heading(ReportOutput& out, std::int32_t kind) {
    for (const SectionHeading& heading : section_headings) {
        if (heading.kind == kind) {
            add_text(out, mopts.html ? heading.html : heading.text);
            out.add('\n');
        }
    }
}

// Asks the first bytes of a text into the cache: the line it begins in and the
// next, which most texts reach.
void prefetch_text(const char* text) {
    constexpr std::uintptr_t line = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(text);
    __builtin_prefetch(text);
    __builtin_prefetch(reinterpret_cast<const void*>((start | (line - 1)) + 1));
}

// The sections shown together: their kinds in the order they are printed, and
// what each event is shown with.
struct Sections {
    const std::int32_t* kinds;
    std::size_t count; // [1, most_report_sections]
    const ShownDays* shown;
    std::int32_t width;

    // The section of an event of `kind`; `count` when none shows it.
    std::size_t of(std::int32_t kind) const {
        return static_cast<std::size_t>(std::find(kinds, kinds + count, kind) - kinds);
    }
};

// A stretch [begin, end) of the list's records and the bytes of the events of
// each section in it; complete when they were all made. It is `formatted` once
// the thread that claimed it is done with it.
struct SharedRange {
    const ListItems* records = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t listed[most_report_sections] = {}; // events of each section
    RangeBytes bytes[most_report_sections];
    const Sections* sections = nullptr;
    bool complete = false;
    std::atomic<bool> formatted{false};
};

void count_range(SharedRange& range) {
    const Sections& sections = *range.sections;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const std::size_t section = sections.of((*range.records)[i].kind);
        if (section < sections.count) {
            ++range.listed[section];
        }
    }
}

void format_range(SharedRange& range) {
    count_range(range);
    const Sections& sections = *range.sections;
    const ListItems& records = *range.records;
    try {
        for (std::size_t s = 0; s < sections.count; ++s) {
            range.bytes[s].reserve(range.listed[s] * usual_line_bytes);
        }
        constexpr std::size_t lookahead = 8;
        for (std::size_t i = range.begin; i < range.end; ++i) {
            if (i + lookahead < range.end) {
                prefetch_text(records[i + lookahead].text);
            }
            const std::size_t section = sections.of(records[i].kind);
            if (section < sections.count) {
                show_event(records[i], *sections.shown, sections.width, range.bytes[section]);
                range.bytes[section].add('\n');
            }
        }
        range.complete = true;
    } catch (const std::bad_alloc&) {
        range.complete = false;
    }
}

void format_and_tell(SharedRange& range) {
    format_range(range);
    range.formatted.store(true, std::memory_order_release);
    range.formatted.notify_one();
}

// A report is cut into this many ranges for each thread that formats it, each
// claimed by the first thread free to format it, so that the calling thread
// writes the first ranges while the helpers format later ones.
constexpr std::size_t ranges_per_thread = 4;
constexpr std::size_t most_report_ranges = most_report_threads * ranges_per_thread;
static_assert(most_report_threads - 1 <= most_helper_threads,
              "a shared report has a helper for each thread but the calling one");

// Whether the sections can share their formatting, and with it the days made
// for the first: plain text, the days made with their labels (no memory ran out
// making them).
bool shareable(const ShownDays& shown) {
    const bool lost_labels = shown.days.size() > 1 && shown.labels.empty();
    return !lost_labels && !mopts.html;
}

// Prints the plain-text sections, headings and all, with their formatting
// shared among threads: the list is cut into ranges of as many events, each
// formatted for every section at once by the first thread free to, and the
// calling thread writes the ranges in order as they are done, formatting those
// no helper took yet. False, with nothing printed, when the list is too small
// to share or there was no memory to list the events.
bool show_shared(const Sections& sections, const ReportSharing& sharing, ReportOutput& out) {
    // The sort has made the list's index, which the store keeps.
    void* const* index = nullptr;
    std::size_t listed = 0;
    if (LLSitemsIndex(ListEvents, index, listed) != 0) {
        return false;
    }
    const std::size_t threads = report_threads(listed, sharing);
    if (threads < 2) {
        return false;
    }
    const ListItems records(index, listed);
    const bool to_pipe = output_is_pipe();
    if (to_pipe) {
        make_room_in_pipe(listed * usual_line_bytes);
    }
    const std::size_t count =
        std::clamp<std::size_t>(listed / std::max<std::size_t>(sharing.smallest_range, 1), threads,
                                threads * ranges_per_thread);
    SharedRange ranges[most_report_ranges];
    for (std::size_t i = 0; i < count; ++i) {
        ranges[i].records = &records;
        ranges[i].begin = listed / count * i;
        // The last range takes the events past an even share.
        ranges[i].end = i + 1 < count ? listed / count * (i + 1) : listed;
        ranges[i].sections = &sections;
    }
    PartClaims claims(count);
    ClaimedParts<SharedRange, format_and_tell> job{ranges, claims};
    // Waits for the helpers before the ranges they format are gone.
    HelperJobs helpers;
    helpers.run_on(threads - 1, job.run, &job);
    // Until another thread claims range i, the calling thread formats the ranges
    // it claims for later, or range i itself.
    auto wait_for = [&](std::size_t i) {
        if (claims.claim_until(i, [&](std::size_t later) { format_and_tell(ranges[later]); })) {
            format_and_tell(ranges[i]);
        }
        ranges[i].formatted.wait(false, std::memory_order_acquire);
    };
    // Once a range could not be formatted for want of memory, the helpers stop,
    // and the ranges not formatted are counted and shown here, where a text is
    // wrapped in place and a loss counted: no other thread reads the texts.
    bool shared = true;
    auto stop_sharing = [&] {
        claims.close();
        helpers.wait();
        for (std::size_t i = 0; i < count; ++i) {
            if (!ranges[i].formatted.load(std::memory_order_relaxed)) {
                count_range(ranges[i]);
            }
        }
        shared = false;
    };
    auto show_here = [&](std::size_t section, const SharedRange& range) {
        for (std::size_t i = range.begin; i < range.end; ++i) {
            if (records[i].kind == sections.kinds[section]) {
                show_event(records[i], *sections.shown, sections.width, out);
                out.add('\n');
            }
        }
    };
    for (std::size_t s = 0; s < sections.count; ++s) {
        bool heading_printed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (shared) {
                wait_for(i);
                if (!ranges[i].complete) {
                    stop_sharing();
                }
            }
            const SharedRange& range = ranges[i];
            if (range.listed[s] == 0) {
                continue;
            }
            if (!heading_printed) {
                add_heading(out, sections.kinds[s]);
                heading_printed = true;
            }
            if (range.complete) {
                out.add_taken(ranges[i].bytes[s].bytes(), to_pipe && pipes_borrow);
            } else {
                show_here(s, range);
            }
        }
    }
    return true;
}

// Prints the section of the events of `kind` on the calling thread alone.
void show_section(std::int32_t kind, const ShownDays& days, std::int32_t width, ReportOutput& out) {
    bool heading_printed = false;
    auto print = [&](const EventRecord& record) {
        if (!heading_printed) {
            add_heading(out, kind);
            heading_printed = true;
        }
        if (mopts.html) {
            add_text(out, "<li>");
        }
        show_event(record, days, width, out);
        if (mopts.html) {
            add_text(out, "</li>\n");
        } else {
            out.add('\n');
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
        prefetch_text(record.text);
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
        add_text(out, "</ul>\n");
    }
}

} // namespace

void library_show_sections(const std::int32_t* kinds, std::size_t count,
                           const ReportSharing& sharing) {
    ReportOutput out;
    // The terminal's width does not change while the sections print.
    const std::int32_t width = get_terminal_width();
    // Sections shown one by one each make their days as they would alone,
    // losses and all.
    ShownDays days[most_report_sections];
    days[0] = shown_days_and_labels();
    if (shareable(days[0]) && show_shared({kinds, count, &days[0], width}, sharing, out)) {
        return;
    }
    for (std::size_t s = 1; s < count; ++s) {
        days[s] = shown_days_and_labels();
    }
    for (std::size_t s = 0; s < count; ++s) {
        show_section(kinds[s], days[s], width, out);
    }
}

void library_show(std::int32_t kind, const ReportSharing& sharing) {
    library_show_sections(&kind, 1, sharing);
}

void library_event_show(char* text, std::int32_t indent) {
    ReportOutput out;
    show_event_text(text, get_terminal_width(), indent, out);
}
