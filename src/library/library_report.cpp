#include "library/event_view.h"
#include "library/event_writer.h"
#include "library/helper_threads.h"
#include "library/library.h"
#include "library/list_items.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "library/report_output.h"
#include "library/report_sections.h"
#include "state/state.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Most lines of a report are shorter than this.
constexpr std::size_t usual_line_bytes = 64;

// Asks the first bytes of a text into the cache: the line it begins in and the
// next, which most texts reach.
void prefetch_text(const char* text) {
    constexpr std::uintptr_t line = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(text);
    __builtin_prefetch(text);
    __builtin_prefetch(reinterpret_cast<const void*>((start | (line - 1)) + 1));
}

// The sections written together, in the order they are printed, what each
// event is shown with and the writer of their format.
struct Sections {
    const std::int32_t* kinds;
    std::size_t count; // [1, most_report_sections]
    ReportSection of_kind[most_report_sections];
    const ReportDays* days;
    EventWriter* writer;
    bool text_notes; // the writer's

    // The section of an event of `kind`; `count` when none shows it.
    std::size_t of(std::int32_t kind) const {
        return static_cast<std::size_t>(std::find(kinds, kinds + count, kind) - kinds);
    }
};

// The view of `record` for the calling thread: what memory ran out for is
// counted as a loss.
void view_here(const EventRecord& record, const Sections& sections, EventView& view) {
    if (!event_view(record, *sections.days, sections.text_notes, view)) {
        note_loss(Loss::note);
    }
}

// Writes the heading of section `s` before its first event.
void begin_once(const Sections& sections, std::size_t s, bool& begun, ReportOutput& out) {
    if (!begun) {
        sections.writer->begin_section(sections.of_kind[s], out);
        begun = true;
    }
}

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
        EventView view;
        // Each record is asked into the cache a few events before its text
        // is, which needs the record.
        constexpr std::size_t lookahead = 8;
        constexpr std::size_t record_lookahead = 2 * lookahead;
        for (std::size_t i = range.begin; i < range.end; ++i) {
            if (i + record_lookahead < range.end) {
                __builtin_prefetch(&records[i + record_lookahead]);
            }
            if (i + lookahead < range.end) {
                prefetch_text(records[i + lookahead].text);
            }
            const std::size_t section = sections.of(records[i].kind);
            if (section < sections.count) {
                // A loss is counted where the program state may be written: the
                // range is then written again on the calling thread.
                if (!event_view(records[i], *sections.days, true, view)) {
                    throw std::bad_alloc();
                }
                sections.writer->write_shared(view, sections.of_kind[section],
                                              range.bytes[section]);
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

// Whether the sections can share their formatting: a writer that shares, the
// days made with their labels (no memory ran out making them).
bool shareable(const Sections& sections) {
    return sections.writer->shares() && !sections.days->labels_lost();
}

// Writes the sections, headings and all, with their formatting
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
    EventView view;
    auto show_here = [&](std::size_t section, const SharedRange& range) {
        for (std::size_t i = range.begin; i < range.end; ++i) {
            if (records[i].kind == sections.kinds[section]) {
                view_here(records[i], sections, view);
                sections.writer->write(view, sections.of_kind[section], out);
            }
        }
    };
    for (std::size_t s = 0; s < sections.count; ++s) {
        bool begun = false;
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
            begin_once(sections, s, begun, out);
            if (range.complete) {
                out.add_taken(ranges[i].bytes[s].bytes(), to_pipe && pipes_borrow);
            } else {
                show_here(s, range);
            }
        }
        if (begun) {
            sections.writer->end_section(sections.of_kind[s], out);
        }
    }
    return true;
}

// Writes section `s` on the calling thread alone.
void show_section(const Sections& sections, std::size_t s, ReportOutput& out) {
    const std::int32_t kind = sections.kinds[s];
    bool begun = false;
    EventView view;
    auto print = [&](const EventRecord& record) {
        begin_once(sections, s, begun, out);
        view_here(record, sections, view);
        sections.writer->write(view, sections.of_kind[s], out);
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
    if (begun) {
        sections.writer->end_section(sections.of_kind[s], out);
    }
}

} // namespace

void write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                  EventWriter& writer, const ReportSharing& sharing) {
    ReportOutput out;
    writer.begin_report(out);
    Sections sections{kinds, count, {}, &days, &writer, writer.text_notes()};
    for (std::size_t s = 0; s < count; ++s) {
        sections.of_kind[s] = report_section(kinds[s]);
    }
    if (count == 0 || !shareable(sections) || !show_shared(sections, sharing, out)) {
        for (std::size_t s = 0; s < count; ++s) {
            show_section(sections, s, out);
        }
    }
    writer.end_report(out);
}
