#include "library/event_notes.h"
#include "library/event_order.h"
#include "library/helper_threads.h"
#include "library/html.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
#include "library/w_wrap.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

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

// Reports a sort that ran out of memory; the events are then shown, all of them,
// in reading order.
void report_no_memory_for_sort() {
    memory_exhausted = true;
    std::fputs("\nerror: insufficient memory\n", stderr);
    std::fputs("warning: unable to initilize linked list for sorting (memory error)\n", stderr);
}

// What the sort moves for a record, in the report's order (library/event_order.h):
// the rank of its group (its day, when several are shown, then its year), a
// word of its text (the first, then deeper ones while keys tie), and its place
// in the list.
struct SortKey {
    std::uint64_t prefix;
    std::uint32_t group;
    std::uint32_t index;
};

// The threads that share a sort or a report of `count` events: one for a short
// list, else as many as the settings and the events allow.
std::size_t report_threads(std::size_t count, const ReportSharing& sharing) {
    if (count < sharing.smallest_list) {
        return 1;
    }
    return std::min({threads_asked(sharing.threads), most_report_threads,
                     count / std::max<std::size_t>(sharing.smallest_range, 1)});
}

// Most lines of a report are shorter than this.
constexpr std::size_t usual_line_bytes = 64;

// The list's records seen through their addresses (LLSitemsIndex), in list
// order.
class ListItems {
  public:
    ListItems(void* const* addresses, std::size_t count) : addresses_(addresses), count_(count) {}
    std::size_t size() const { return count_; }
    const EventRecord& operator[](std::size_t i) const {
        return *static_cast<const EventRecord*>(addresses_[i]);
    }
    // Asks the place that holds the address of record i into the cache.
    void prefetch_address(std::size_t i) const { __builtin_prefetch(addresses_ + i); }
    void write(std::size_t i, const EventRecord& record) const {
        std::memcpy(addresses_[i], &record, sizeof record);
    }

  private:
    void* const* addresses_;
    std::size_t count_;
};

// The groups in the report's order: the day first when several days are shown.
std::uint64_t group_value(const EventRecord& record, bool by_day) {
    constexpr std::int64_t year_bias = std::int64_t{1} << 31;
    const std::uint64_t day = by_day ? static_cast<std::uint32_t>(record.day_offset) : 0;
    return day << 32 | static_cast<std::uint64_t>(std::int64_t{record.year} + year_bias);
}

// The ranks of the records' groups among the distinct groups: for days and years
// that spread too wide to be numbered by a formula. Throws std::bad_alloc.
std::vector<std::uint32_t> group_ranks(const ListItems& records, std::size_t count, bool by_day) {
    std::vector<std::uint64_t> groups(count);
    for (std::size_t i = 0; i < count; ++i) {
        groups[i] = group_value(records[i], by_day);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<std::uint32_t> ranks(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto found =
            std::lower_bound(groups.begin(), groups.end(), group_value(records[i], by_day));
        ranks[i] = static_cast<std::uint32_t>(found - groups.begin());
    }
    return ranks;
}

// The groups of the records, numbered in the report's order, and where each
// group's keys begin among the keys placed by group (one slot more, the end of
// the last): a counting sort in linear time, whose keys each slice of the sort
// places itself. Throws std::bad_alloc.
struct GroupedKeys {
    const ListItems* records = nullptr;
    std::vector<std::uint32_t> starts;
    // The group of each record, in list order, read by the slices' threads in
    // place of the scattered records.
    std::unique_ptr<std::uint32_t[]> groups;
};

GroupedKeys grouped_keys(const ListItems& records) {
    const std::size_t count = records.size();
    const bool by_day = mopts.days_ahead > 0;
    std::int32_t lowest = records[0].year, highest = records[0].year, last_day = 0;
    for (std::size_t i = 0; i < count; ++i) {
        lowest = std::min(lowest, records[i].year);
        highest = std::max(highest, records[i].year);
        last_day = std::max(last_day, by_day ? records[i].day_offset : 0);
    }
    // The groups are numbered by a formula, day * years + (year - lowest), when
    // the table of them is small beside the records (the reader's years,
    // [-999, 9999], and days); else they are ranked, and there are no more
    // groups than records.
    constexpr std::int64_t small_table = 1 << 16;
    const std::int64_t years = std::int64_t{highest} - lowest + 1;
    const std::int64_t numbered_groups = (std::int64_t{last_day} + 1) * years;
    const bool numbered =
        numbered_groups <= std::max(small_table, static_cast<std::int64_t>(count));
    const std::vector<std::uint32_t> ranks =
        numbered ? std::vector<std::uint32_t>() : group_ranks(records, count, by_day);
    GroupedKeys grouped;
    grouped.records = &records;
    grouped.starts.assign((numbered ? static_cast<std::size_t>(numbered_groups) : count) + 1, 0);
    std::vector<std::uint32_t>& starts = grouped.starts;
    grouped.groups.reset(new std::uint32_t[count]);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t day = by_day ? records[i].day_offset : 0;
        const std::uint32_t group =
            numbered ? static_cast<std::uint32_t>(day * years + (records[i].year - lowest))
                     : ranks[i];
        grouped.groups[i] = group;
        ++starts[group + 1];
    }
    for (std::size_t g = 1; g < starts.size(); ++g) {
        starts[g] += starts[g - 1];
    }
    return grouped;
}

// Places the keys of groups [first, end) by group into `keys`, which holds
// those groups' keys and no others, each group's in the order of their places
// (placed_before), which the stable sorts after it keep for equal texts. Throws
// std::bad_alloc.
void place_keys(const GroupedKeys& grouped, std::size_t first, std::size_t end, SortKey* keys) {
    if (first == end) {
        return;
    }
    std::vector<std::uint32_t> next(grouped.starts.begin() + static_cast<std::ptrdiff_t>(first),
                                    grouped.starts.begin() + static_cast<std::ptrdiff_t>(end));
    const std::uint32_t base = grouped.starts[first];
    for (std::uint32_t& place : next) {
        place -= base;
    }
    for (std::size_t i = grouped.records->size(); i-- > 0;) {
        const std::uint32_t group = grouped.groups[i];
        if (group >= first && group < end) {
            keys[next[group - first]++] = {0, group, static_cast<std::uint32_t>(i)};
        }
    }
}

// Sorts the keys of one group stably by prefix: by insertion when there are few,
// else by a least significant digit first radix sort over the prefix's bytes
// that passes over the bytes all of them share, with `spare` as room for as many
// keys.
void sort_group_by_prefix(SortKey* keys, SortKey* spare, std::size_t count) {
    constexpr std::size_t few = 32;
    if (count <= few) {
        for (std::size_t i = 1; i < count; ++i) {
            const SortKey key = keys[i];
            std::size_t j = i;
            for (; j > 0 && keys[j - 1].prefix > key.prefix; --j) {
                keys[j] = keys[j - 1];
            }
            keys[j] = key;
        }
        return;
    }
    constexpr std::size_t digit_values = 256;
    using Counts = std::array<std::uint32_t, digit_values>;
    constexpr unsigned digit_bits = 8;
    std::array<Counts, text_word_bytes> counts{};
    auto digit = [](const SortKey& key, std::size_t d) {
        return static_cast<unsigned>(key.prefix >> (d * digit_bits)) & (digit_values - 1);
    };
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t d = 0; d < text_word_bytes; ++d) {
            ++counts[d][digit(keys[k], d)];
        }
    }
    SortKey* from = keys;
    SortKey* to = spare;
    for (std::size_t d = 0; d < text_word_bytes; ++d) {
        Counts& at = counts[d];
        if (std::find(at.begin(), at.end(), count) != at.end()) {
            continue;
        }
        std::uint32_t start = 0; // [0, count]
        for (std::uint32_t& c : at) {
            start += std::exchange(c, start);
        }
        for (std::size_t k = 0; k < count; ++k) {
            to[at[digit(from[k], d)]++] = from[k];
        }
        std::swap(from, to);
    }
    if (from != keys) {
        std::copy(from, from + count, keys);
    }
}

// Sorts the keys of groups [first, end), placed by place_keys, stably by
// prefix, with room for the largest group's sort. Throws std::bad_alloc.
void sort_groups_by_prefix(const GroupedKeys& grouped, std::size_t first, std::size_t end,
                           SortKey* keys) {
    const std::vector<std::uint32_t>& starts = grouped.starts;
    std::uint32_t largest = 0;
    for (std::size_t g = first; g < end; ++g) {
        largest = std::max(largest, starts[g + 1] - starts[g]);
    }
    std::vector<SortKey> spare(largest);
    for (std::size_t g = first; g < end; ++g) {
        sort_group_by_prefix(keys + (starts[g] - starts[first]), spare.data(),
                             starts[g + 1] - starts[g]);
    }
}

// Asks a record into the cache, both lines of one that straddles two.
void prefetch_record(const EventRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof record - 1);
}

// Keys [begin, end) equal in group and prefix whose texts go on past it.
struct TiedRun {
    std::uint32_t begin;
    std::uint32_t end;
};

// Appends the tied runs of keys[begin, end), which are sorted by group and prefix.
void find_tied_runs(const SortKey* keys, std::uint32_t begin, std::uint32_t end,
                    std::vector<TiedRun>& runs) {
    for (std::uint32_t run = begin; run != end;) {
        const SortKey& first = keys[run];
        std::uint32_t next = run + 1;
        while (next != end && keys[next].group == first.group &&
               keys[next].prefix == first.prefix) {
            ++next;
        }
        if (next - run > 1 && goes_on(first.prefix)) {
            runs.push_back({run, next});
        }
        run = next;
    }
}

// Gives the keys at `count` positions, position(0) to position(count - 1), the
// prefixes of their texts from byte `depth` on.
template <class Position>
void take_prefixes(SortKey* keys, std::size_t count, Position position, const ListItems& records,
                   std::size_t depth) {
    // The records and their texts lie scattered: the address of each record is
    // asked into the cache (__builtin_prefetch) some keys ahead, the record when
    // its address is there, and its text when the record is.
    constexpr std::size_t address_ahead = 32, record_ahead = 16, text_ahead = 8;
    for (std::size_t t = 0; t < count; ++t) {
        if (t + address_ahead < count) {
            records.prefetch_address(keys[position(t + address_ahead)].index);
        }
        if (t + record_ahead < count) {
            prefetch_record(records[keys[position(t + record_ahead)].index]);
        }
        if (t + text_ahead < count) {
            __builtin_prefetch(records[keys[position(t + text_ahead)].index].text + depth);
        }
        SortKey& key = keys[position(t)];
        key.prefix = text_word(records[key.index].text, depth);
    }
}

// Gives the keys of `runs` the prefixes of their texts from byte `depth` on.
void take_prefixes_from(SortKey* keys, const std::vector<TiedRun>& runs, const ListItems& records,
                        std::size_t depth) {
    std::vector<std::uint32_t> tied;
    for (const TiedRun& run : runs) {
        for (std::uint32_t k = run.begin; k != run.end; ++k) {
            tied.push_back(k);
        }
    }
    take_prefixes(
        keys, tied.size(), [&tied](std::size_t t) { return tied[t]; }, records, depth);
}

// Orders the keys of [begin, end) equal in group and prefix by the rest of their
// texts, a word at a time, all runs of one depth together; equal texts by their
// places. Throws std::bad_alloc.
void order_tied_texts(SortKey* keys, std::uint32_t begin, std::uint32_t end,
                      const ListItems& records) {
    std::vector<TiedRun> runs, deeper;
    find_tied_runs(keys, begin, end, runs);
    for (std::size_t depth = text_word_bytes; !runs.empty(); depth += text_word_bytes) {
        take_prefixes_from(keys, runs, records, depth);
        deeper.clear();
        for (const TiedRun& run : runs) {
            std::sort(keys + run.begin, keys + run.end, [](const SortKey& x, const SortKey& y) {
                return x.prefix != y.prefix ? x.prefix < y.prefix : placed_before(x.index, y.index);
            });
            find_tied_runs(keys, run.begin, run.end, deeper);
        }
        runs.swap(deeper);
    }
}

// Frees what std::malloc gave.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

// The groups [first, end) of the keys, sorted into the report's order by one
// thread, and their records copied in that order to `sorted`: complete when
// all that was done.
struct SortSlice {
    const GroupedKeys* grouped = nullptr;
    std::size_t first = 0;
    std::size_t end = 0;
    std::unique_ptr<EventRecord[], FreeDeleter> sorted;
    bool complete = false;
};

// Sorts a slice into the report's order. Its keys and sorted records are made
// by the thread that sorts it: from memory that thread freed before (its read
// block, the slice's keys), whose pages need no fault, when it is a helper
// whose memory is its own. Throws std::bad_alloc.
void sort_slice(SortSlice& slice) {
    const GroupedKeys& grouped = *slice.grouped;
    const ListItems& records = *grouped.records;
    const std::uint32_t count = grouped.starts[slice.end] - grouped.starts[slice.first];
    std::unique_ptr<SortKey[]> keys(new SortKey[count]);
    place_keys(grouped, slice.first, slice.end, keys.get());
    take_prefixes(
        keys.get(), count, [](std::size_t t) { return t; }, records, 0);
    sort_groups_by_prefix(grouped, slice.first, slice.end, keys.get());
    order_tied_texts(keys.get(), 0, count, records);
    slice.sorted.reset(static_cast<EventRecord*>(std::malloc(count * sizeof(EventRecord))));
    if (slice.sorted == nullptr && count != 0) {
        throw std::bad_alloc();
    }
    // The records are read in a scattered order: each is asked into the cache a
    // few records before it is copied.
    constexpr std::size_t address_ahead = 32, lookahead = 16;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k + address_ahead < count) {
            records.prefetch_address(keys[k + address_ahead].index);
        }
        if (k + lookahead < count) {
            prefetch_record(records[keys[k + lookahead].index]);
        }
        slice.sorted[k] = records[keys[k].index];
    }
    slice.complete = true;
}

// Gives the list's records of a sorted slice their sorted order.
void copy_back(SortSlice& slice) {
    const ListItems& records = *slice.grouped->records;
    const std::uint32_t begin = slice.grouped->starts[slice.first];
    const std::uint32_t end = slice.grouped->starts[slice.end];
    for (std::uint32_t k = begin; k < end; ++k) {
        records.write(k, slice.sorted[k - begin]);
    }
}

// Sorts a slice on a helper: one that runs out of memory is left incomplete,
// for the calling thread.
void sort_slice_or_leave_it(SortSlice& slice) {
    try {
        sort_slice(slice);
    } catch (const std::bad_alloc&) {
        slice.complete = false;
    }
}

// Sorts the records in place, the groups cut into slices of about as many keys,
// each sorted by the first thread free to: a helper or the calling thread,
// which also sorts any a helper could not. Throws std::bad_alloc, leaving the
// records as they were.
void sort_records(const ListItems& records, const ReportSharing& sharing) {
    GroupedKeys grouped = grouped_keys(records);
    const std::size_t count = report_threads(records.size(), sharing);
    SortSlice slices[most_report_threads];
    std::size_t used = 0; // [1, count]
    const std::size_t groups = grouped.starts.size() - 1;
    for (std::size_t g = 0; used < count; ++used) {
        SortSlice& slice = slices[used];
        slice.grouped = &grouped;
        slice.first = g;
        slice.end = groups;
        if (used + 1 < count) {
            // Up to the first group that begins past the slice's share of keys.
            const std::uint32_t share =
                static_cast<std::uint32_t>(records.size() / count * (used + 1));
            slice.end = static_cast<std::size_t>(
                std::upper_bound(grouped.starts.begin() + static_cast<std::ptrdiff_t>(g),
                                 grouped.starts.end() - 1, share) -
                grouped.starts.begin());
            slice.end = std::max(slice.end, g);
        }
        g = slice.end;
    }
    share_parts<SortSlice, sort_slice_or_leave_it, sort_slice>(slices, used);
    for (std::size_t i = 0; i < used; ++i) {
        if (!slices[i].complete) {
            sort_slice(slices[i]);
        }
    }
    // Once no slice reads them, the list's records take their sorted order, a
    // slice's on the first thread free to copy it.
    share_parts<SortSlice, copy_back>(slices, used);
}

// Where the system can lend a pipe the pages of a text instead of copying it
// into the pipe (vmsplice): the pipe's reader copies the bytes out, and the
// report's thread goes on meanwhile. Copying a long report into a pipe costs
// the writer about as much as its reader. A lent text must never be written
// nor freed while the process lives, since the pipe reads its pages until its
// reader has taken them: it is kept here.
#if defined(__linux__)
constexpr bool pipes_borrow = true;
#else
constexpr bool pipes_borrow = false;
#endif

// Takes the bytes of `text` (leaving it empty) and keeps them, where they lie,
// for the rest of the process; null, leaving `text` as it was, when memory runs
// out keeping it.
const std::string* keep_for_pipe(std::string& text) {
    // Made once and never destroyed: a destructor at the exit would free texts
    // whose pages a pipe may still be reading. A deque that grows moves none of
    // what it holds.
    static auto* const kept = new (std::nothrow) std::deque<std::string>;
    if (kept == nullptr) {
        return nullptr;
    }
    try {
        kept->emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    kept->back().swap(text);
    return &kept->back();
}

// Lends standard output, a pipe, the `size` bytes at `bytes`, which must never
// change again: how many it took, fewer than all when the call failed (its
// reader is gone, say), for a write to take the rest or fail as writes do.
std::size_t lend_to_pipe(const char* bytes, std::size_t size) {
    std::size_t lent = 0;
#if defined(__linux__)
    while (lent < size) {
        iovec piece{const_cast<char*>(bytes) + lent, size - lent};
        const ssize_t taken = vmsplice(STDOUT_FILENO, &piece, 1, 0);
        if (taken < 0 && errno == EINTR) {
            continue;
        }
        if (taken <= 0) {
            break;
        }
        lent += static_cast<std::size_t>(taken);
    }
#else
    static_cast<void>(bytes);
    static_cast<void>(size);
#endif
    return lent;
}

// The report's bytes on their way to standard output, gathered so that a section
// costs a few writes instead of several for each event. Whatever else writes to
// standard output while it holds bytes flushes it first.
class ReportOutput {
  public:
    ReportOutput() = default;
    ~ReportOutput() { flush(); }
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void add(const char* bytes, std::size_t size) {
        if (size > sizeof bytes_ - used_) {
            flush();
            if (size > sizeof bytes_) {
                std::fwrite(bytes, 1, size, stdout);
                return;
            }
        }
        std::memcpy(bytes_ + used_, bytes, size);
        used_ += size;
    }
    void add(char byte) { add(&byte, 1); }
    void add_blanks(std::size_t count) {
        constexpr char blanks[] = "                                ";
        constexpr std::size_t most = sizeof blanks - 1;
        for (; count > most; count -= most) {
            add(blanks, most);
        }
        add(blanks, count);
    }
    void flush() {
        std::fwrite(bytes_, 1, used_, stdout);
        used_ = 0;
    }
    // Adds the bytes of `text`, taking them: lent to standard output when it is
    // a pipe that can borrow them (`to_pipe`), else copied. A text the gathered
    // bytes could hold is cheaper to copy, as each lent piece takes a place of
    // its own in the pipe.
    void add_taken(std::string& text, bool to_pipe) {
        const std::string* kept = nullptr;
        if (to_pipe && text.size() > capacity) {
            kept = keep_for_pipe(text);
        }
        if (kept == nullptr) {
            add(text.data(), text.size());
            return;
        }
        flush();
        std::fflush(stdout);
        const std::size_t lent = lend_to_pipe(kept->data(), kept->size());
        std::fwrite(kept->data() + lent, 1, kept->size() - lent, stdout);
    }
    // The texts are masked and wrapped where they lie.
    static char* writable(char* text) { return text; }
    static void lose_note() { note_loss(Loss::note); }
    static constexpr bool writes_html = true;

  private:
    static constexpr std::size_t capacity = 16 * 1024;
    char bytes_[capacity];
    std::size_t used_ = 0;
};

// The plain-text bytes of a range of events formatted on a thread of its own.
// It leaves the program state alone: a text is masked and wrapped in a copy, as
// another thread may be reading it, and a lack of memory ends the range
// (std::bad_alloc) instead of counting a loss.
class RangeBytes {
  public:
    void add(const char* bytes, std::size_t size) { bytes_.append(bytes, size); }
    void add(char byte) { bytes_.push_back(byte); }
    void add_blanks(std::size_t count) { bytes_.append(count, ' '); }
    char* writable(const char* text) {
        scratch_.assign(text);
        return scratch_.data();
    }
    [[noreturn]] static void lose_note() { throw std::bad_alloc(); }
    static constexpr bool writes_html = false;

    void reserve(std::size_t size) { bytes_.reserve(size); }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
    std::string scratch_;
};

// Prints one event text, wrapped to `width` columns less `indent`. A plain-text
// report writes no control character of the text: it could drive the terminal.
// An HTML page leaves the wrapping to the browser and writes the text escaped.
template <class Out>
void show_event_text(char* text, std::int32_t width, std::int32_t indent, Out& out) {
    if constexpr (Out::writes_html) {
        if (mopts.html) {
            out.flush();
            html_write_text(stdout, text);
            return;
        }
    }
    // The difference is taken in 32 bits and read unsigned: a terminal narrower
    // than the indent gives a huge width, and the text is not wrapped.
    const std::uint32_t available =
        static_cast<std::uint32_t>(width) - static_cast<std::uint32_t>(indent);
    // Most texts hold no control character nor the lead byte of one (C0, DEL,
    // 0xC2 of the C1 controls) and are shorter than the width: masking and
    // wrapping would leave them as they are.
    std::size_t length = std::strlen(text);
    const bool controls = has_control_or_c1_lead(text, length);
    if (!controls && length < available) {
        out.add(text, length);
        return;
    }
    text = out.writable(text);
    if (controls) {
        mask_controls(text);
        length = std::strlen(text);
    }
    word_wrap(text, available);
    // The line feeds are the wrap's alone: a text without controls has none, and
    // the mask turns those of the others into "?".
    const char* run = text; // the bytes not yet written, all printed as they are
    const char* const end = text + length;
    auto next_break = [&run, end] {
        return static_cast<const char*>(
            std::memchr(run, '\n', static_cast<std::size_t>(end - run)));
    };
    for (const char* p = next_break(); p != nullptr; p = next_break()) {
        out.add(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        out.add('\n');
        out.add_blanks(static_cast<std::size_t>(indent));
    }
    out.add(run, static_cast<std::size_t>(end - run));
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
// record of the sorted list that does not sort before it: records equal in year
// and text thus come out in the reverse of their list order.
int library_sort(const ReportSharing& sharing) {
    void* const* index = nullptr;
    std::size_t count = 0;
    if (LLSitemsIndex(ListEvents, index, count) != 0) {
        report_no_memory_for_sort();
        return 0;
    }
    if (count == 0) {
        std::fputs("warning: unable to initilize linked list for sorting\n", stderr);
        return 0;
    }
    bool done = true;
    try {
        sort_records(ListItems(index, count), sharing);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    if (!done) {
        report_no_memory_for_sort();
    }
    return done ? 1 : 0;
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

// What is shown of an event beside its text: the day in front (null when there
// is none or memory ran out making it) and the notes after it (empty when there
// are none or memory ran out building them).
struct EventExtras {
    const std::string* label = nullptr;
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

template <class Out>
EventExtras event_extras(const EventRecord& record, const ShownDays& shown, Out& out) {
    const auto offset = static_cast<std::size_t>(record.day_offset);
    if (offset >= shown.days.size()) {
        return {};
    }
    const bool several_days = shown.days.size() > 1;
    if (several_days && shown.labels.empty()) {
        out.lose_note();
        return {};
    }
    EventExtras extras{several_days ? &shown.labels[offset] : nullptr, {}};
    // Only a moved leap day and the ages make notes.
    if (record.leap_day_moved || mopts.ages) {
        try {
            extras.notes = event_notes(record, shown.days[offset]);
        } catch (const std::bad_alloc&) {
            out.lose_note();
            return {};
        }
    }
    return extras;
}

// Adds "In %4i ": for the years a record of the reader holds, [-999, 9999],
// without the cost of a formatted print; formatted for any other.
template <class Out> void add_year(Out& out, std::int32_t year) {
    constexpr std::int32_t lowest = -999, highest = 9999;
    if (year < lowest || year > highest) {
        char wide[sizeof "In -2147483648 "];
        const int length = std::snprintf(wide, sizeof wide, "In %4i ", year);
        out.add(wide, static_cast<std::size_t>(length));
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
    out.add(field, indent_with_year);
}

template <class Out>
void show_event(const EventRecord& record, const ShownDays& shown, std::int32_t width, Out& out) {
    const EventExtras extras = event_extras(record, shown, out);
    std::int32_t indent = record.year != 0 ? indent_with_year : indent_without_year;
    if (shown.days.size() > 1) {
        // Without its label (no memory for it) the column stays where it is.
        if (Out::writes_html && mopts.html) {
            if constexpr (Out::writes_html) {
                if (extras.label != nullptr) {
                    out.flush();
                    html_write_text(stdout, extras.label->c_str());
                }
            }
        } else if (extras.label == nullptr) {
            out.add_blanks(day_label_width);
        } else {
            out.add(extras.label->data(), extras.label->size());
        }
        indent += day_label_width;
    }
    if (record.year != 0) {
        add_year(out, record.year);
    }
    if (!extras.notes.empty()) {
        try {
            std::string shown_text = record.text + extras.notes;
            show_event_text(shown_text.data(), width, indent, out);
            return;
        } catch (const std::bad_alloc&) {
            out.lose_note();
        }
    }
    show_event_text(record.text, width, indent, out);
}

void add_text(ReportOutput& out, const char* text) {
    out.add(text, std::strlen(text));
}

void add_heading(ReportOutput& out, std::int32_t kind) {
    for (const SectionHeading& heading : section_headings) {
        if (heading.kind == kind && mopts.color && !mopts.html) {
            out.add('\n');
            add_text(out, bold_start);
            add_text(out, heading.text + 1); // after its line feed
            add_text(out, attributes_end);
            out.add('\n');
        } else if (heading.kind == kind) {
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

// Whether standard output is a pipe.
bool output_is_pipe() {
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode);
}

// A long report written into a pipe goes out faster when the pipe can hold most
// of it: the reader (a pager, a script) does not have to wake this process for
// every few kilobytes it takes. Where the system has no such setting, or does
// not let the pipe grow so far, the pipe stays as it is.
void make_room_in_pipe(std::size_t bytes) {
#if defined(F_SETPIPE_SZ)
    // What the system lets an unprivileged process ask for unless set otherwise.
    constexpr std::size_t largest_pipe = std::size_t{1} << 20;
    const int room = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (room >= 0 && static_cast<std::size_t>(room) < bytes) {
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(std::min(bytes, largest_pipe)));
    }
#else
    static_cast<void>(bytes);
#endif
}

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
