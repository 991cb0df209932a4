#include "library/block_chain.h"
#include "library/event_duplicates.h"
#include "library/event_order.h"
#include "library/helper_threads.h"
#include "library/library.h"
#include "library/list_items.h"
#include "library/lls.h"
#include "library/report_days.h"
#include "library/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

std::int32_t CompareResult = 0;

namespace {

// Reports a sort that ran out of memory; the events are then shown, all of them,
// in reading order.
void report_no_memory_for_sort() {
    memory_exhausted = true;
    std::fputs("\nerror: insufficient memory\n", stderr);
    std::fputs("warning: unable to initilize linked list for sorting (memory error)\n", stderr);
}

// What the sort moves for a record, within its group (its day, when several
// are shown, then its year), in the report's order (library/event_order.h): a
// word of its text (the first, then deeper ones while keys tie), where its
// further words wait (its slot among the slice's keys as they were placed),
// and its place in the list.
struct SortKey {
    std::uint64_t prefix;
    std::uint32_t slot;
    std::uint32_t index;
};

// The words of a text after its first, taken with the first, where the text
// lies close to the texts read before it, rather than when the keys tie, in
// the order of the sort: the words that decide most ties.
constexpr std::size_t words_ahead = 2;
struct FurtherWords {
    std::uint64_t words[words_ahead];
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

// The classes of a text's first folded byte, in its order: below "a", the
// letters in six runs, above "z". A list shared among threads has its groups
// cut by them, so that one large group (the events without a year, say) is
// sorted by several threads: the order by group and then by text is the same.
constexpr std::uint32_t first_byte_classes = 8;
constexpr std::uint32_t letter_classes = first_byte_classes - 2;
constexpr unsigned letters = 'z' - 'a' + 1;

std::uint32_t first_byte_class(const char* text) {
    const auto first = static_cast<unsigned char>(ascii_lower(text[0]));
    if (first < 'a') {
        return 0;
    }
    return first > 'z' ? first_byte_classes - 1 : 1 + (first - 'a') * letter_classes / letters;
}

// How the groups of the records are numbered: by a formula, day * years +
// (year - lowest), each cut into `classes` by the first byte of the text; else
// by their `ranks`.
struct GroupNumbering {
    bool by_day = false;
    bool numbered = true;
    std::int64_t years = 1;
    std::int32_t lowest = 0;
    std::uint32_t classes = 1;
    const std::uint32_t* ranks = nullptr;

    std::uint32_t group(const EventRecord& record, std::size_t i) const {
        const std::int64_t day = by_day ? record.day_offset : 0;
        const std::uint32_t whole =
            numbered ? static_cast<std::uint32_t>(day * years + (record.year - lowest)) : ranks[i];
        return classes == 1 ? whole : whole * classes + first_byte_class(record.text);
    }
};

// A stretch [begin, end) of the list, whose records one thread reads for their
// years and days, then numbers by their groups into `groups`.
struct GroupStretch {
    const ListItems* records = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool by_day = false;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    std::int32_t last_day = 0;
    const GroupNumbering* numbering = nullptr;
    std::uint32_t* groups = nullptr;
};

void find_years(GroupStretch& stretch) {
    const ListItems& records = *stretch.records;
    stretch.lowest = stretch.highest = records[stretch.begin].year;
    for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
        stretch.lowest = std::min(stretch.lowest, records[i].year);
        stretch.highest = std::max(stretch.highest, records[i].year);
        stretch.last_day = std::max(stretch.last_day, stretch.by_day ? records[i].day_offset : 0);
    }
}

void number_groups(GroupStretch& stretch) {
    const ListItems& records = *stretch.records;
    for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
        stretch.groups[i] = stretch.numbering->group(records[i], i);
    }
}

// Groups by day first when `by_day`; each group cut by the first byte of its
// texts when the records are sorted by several `threads`, which share the
// passes over the records.
GroupedKeys grouped_keys(const ListItems& records, bool by_day, std::size_t threads) {
    const std::size_t count = records.size();
    GroupStretch stretches[most_report_threads];
    for (std::size_t t = 0; t < threads; ++t) {
        stretches[t].records = &records;
        stretches[t].begin = count / threads * t;
        stretches[t].end = t + 1 < threads ? count / threads * (t + 1) : count;
        stretches[t].by_day = by_day;
    }
    share_parts<GroupStretch, find_years>(stretches, threads);
    std::int32_t lowest = stretches[0].lowest, highest = stretches[0].highest, last_day = 0;
    for (std::size_t t = 0; t < threads; ++t) {
        lowest = std::min(lowest, stretches[t].lowest);
        highest = std::max(highest, stretches[t].highest);
        last_day = std::max(last_day, stretches[t].last_day);
    }
    // The groups are numbered by a formula when the table of them is small
    // beside the records (the reader's years, [-999, 9999], and days); else they
    // are ranked, and there are no more groups than records.
    constexpr std::int64_t small_table = 1 << 16;
    GroupNumbering numbering;
    numbering.by_day = by_day;
    numbering.years = std::int64_t{highest} - lowest + 1;
    numbering.lowest = lowest;
    const std::int64_t whole_groups = (std::int64_t{last_day} + 1) * numbering.years;
    const std::int64_t table_limit = std::max(small_table, static_cast<std::int64_t>(count));
    numbering.classes =
        threads > 1 && whole_groups * first_byte_classes <= table_limit ? first_byte_classes : 1;
    const std::int64_t numbered_groups = whole_groups * numbering.classes;
    numbering.numbered = numbered_groups <= table_limit;
    const std::vector<std::uint32_t> ranks =
        numbering.numbered ? std::vector<std::uint32_t>() : group_ranks(records, count, by_day);
    numbering.ranks = ranks.data();
    GroupedKeys grouped;
    grouped.records = &records;
    grouped.starts.assign(
        (numbering.numbered ? static_cast<std::size_t>(numbered_groups) : count) + 1, 0);
    grouped.groups.reset(new std::uint32_t[count]);
    for (std::size_t t = 0; t < threads; ++t) {
        stretches[t].numbering = &numbering;
        stretches[t].groups = grouped.groups.get();
    }
    share_parts<GroupStretch, number_groups>(stretches, threads);
    std::vector<std::uint32_t>& starts = grouped.starts;
    for (std::size_t i = 0; i < count; ++i) {
        ++starts[grouped.groups[i] + 1];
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
            const std::uint32_t slot = next[group - first]++;
            keys[slot] = {0, slot, static_cast<std::uint32_t>(i)};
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

// Appends the tied runs of keys[begin, end), which are of one group, sorted by
// prefix and tie in the words before it; the keys of a run whose texts end in
// the prefix are equal to the one before them: `equal` is set for them.
void find_tied_runs(const SortKey* keys, std::uint32_t begin, std::uint32_t end,
                    std::vector<TiedRun>& runs, bool* equal) {
    for (std::uint32_t run = begin; run != end;) {
        const SortKey& first = keys[run];
        std::uint32_t next = run + 1;
        while (next != end && keys[next].prefix == first.prefix) {
            ++next;
        }
        if (next - run > 1 && goes_on(first.prefix)) {
            runs.push_back({run, next});
        } else {
            std::fill(equal + run + 1, equal + next, true);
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

// Gives the `count` keys placed, in their first slots, the first word of their
// texts, and `further` their next words, where the texts go on.
void take_first_words(SortKey* keys, std::size_t count, const ListItems& records,
                      FurtherWords* further) {
    constexpr std::size_t address_ahead = 32, record_ahead = 16, text_ahead = 8;
    for (std::size_t t = 0; t < count; ++t) {
        if (t + address_ahead < count) {
            records.prefetch_address(keys[t + address_ahead].index);
        }
        if (t + record_ahead < count) {
            prefetch_record(records[keys[t + record_ahead].index]);
        }
        if (t + text_ahead < count) {
            __builtin_prefetch(records[keys[t + text_ahead].index].text);
        }
        const char* const text = records[keys[t].index].text;
        const std::size_t length = std::strlen(text);
        std::uint64_t word = text_word_within(text, length, 0);
        keys[t].prefix = word;
        for (std::size_t w = 0; w < words_ahead; ++w) {
            word = goes_on(word) ? text_word_within(text, length, (w + 1) * text_word_bytes) : 0;
            further[t].words[w] = word;
        }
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

// Orders the keys of groups [first, end), sorted by prefix, that tie in it by
// the rest of their texts, a word at a time, all runs of one depth together;
// equal texts by their places. `equal`, all false, is then set for each key of
// the group and the folded text of the one before it. Throws std::bad_alloc.
void order_tied_texts(SortKey* keys, const GroupedKeys& grouped, std::size_t first, std::size_t end,
                      const FurtherWords* further, bool* equal) {
    const ListItems& records = *grouped.records;
    const std::uint32_t base = grouped.starts[first];
    std::vector<TiedRun> runs, deeper;
    for (std::size_t g = first; g < end; ++g) {
        find_tied_runs(keys, grouped.starts[g] - base, grouped.starts[g + 1] - base, runs, equal);
    }
    for (std::size_t depth = text_word_bytes; !runs.empty(); depth += text_word_bytes) {
        const std::size_t word = depth / text_word_bytes - 1;
        if (word < words_ahead) {
            for (const TiedRun& run : runs) {
                for (std::uint32_t k = run.begin; k != run.end; ++k) {
                    keys[k].prefix = further[keys[k].slot].words[word];
                }
            }
        } else {
            take_prefixes_from(keys, runs, records, depth);
        }
        deeper.clear();
        for (const TiedRun& run : runs) {
            std::sort(keys + run.begin, keys + run.end, [](const SortKey& x, const SortKey& y) {
                return x.prefix != y.prefix ? x.prefix < y.prefix : placed_before(x.index, y.index);
            });
            find_tied_runs(keys, run.begin, run.end, deeper, equal);
        }
        runs.swap(deeper);
    }
}

// The groups [first, end) of the keys, sorted into the report's order by one
// thread, and their records copied in that order to `sorted`, `kept` of them,
// those identical to one before them left out when `drop_copies`: complete
// when all that was done. The list's records [to, to + kept) take them.
struct SortSlice {
    const GroupedKeys* grouped = nullptr;
    std::size_t first = 0;
    std::size_t end = 0;
    bool drop_copies = false;
    std::unique_ptr<EventRecord[], LargeBlockDeleter> sorted;
    std::size_t kept = 0;
    std::size_t to = 0;
    bool complete = false;
};

// Copies the records of the sorted `keys` to `slice.sorted` in their order,
// those identical to one before them left out when the slice drops copies: of
// them, a key is `equal` to the one before it in its group and its folded text.
void copy_sorted(SortSlice& slice, const SortKey* keys, const bool* equal, std::uint32_t count) {
    const ListItems& records = *slice.grouped->records;
    EventRecord* const sorted = slice.sorted.get();
    CopyDrop drop;
    std::size_t kept = 0;
    std::int32_t day_before = 0;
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
        const EventRecord& record = records[keys[k].index];
        if (slice.drop_copies) {
            // The day is of the group only when several days are sorted.
            drop.take(record, equal[k] && record.day_offset == day_before, sorted, kept);
            day_before = record.day_offset;
        } else {
            sorted[kept++] = record;
        }
    }
    slice.kept = kept;
}

// Sorts a slice into the report's order. Its keys and sorted records are made
// by the thread that sorts it: from memory that thread freed before (its read
// block, the slice's keys), whose pages need no fault, when it is a helper
// whose memory is its own. Throws std::bad_alloc.
void sort_slice(SortSlice& slice) {
    const GroupedKeys& grouped = *slice.grouped;
    const ListItems& records = *grouped.records;
    const std::uint32_t count = grouped.starts[slice.end] - grouped.starts[slice.first];
    // The keys, their further words and their ties in one block, which lies
    // on huge pages when large: fresh memory costs a fault every 4 KiB.
    const std::unique_ptr<void, LargeBlockDeleter> scratch(
        large_block(count * (sizeof(SortKey) + sizeof(FurtherWords) + sizeof(bool))));
    slice.sorted.reset(static_cast<EventRecord*>(large_block(count * sizeof(EventRecord))));
    if ((scratch == nullptr || slice.sorted == nullptr) && count != 0) {
        throw std::bad_alloc();
    }
    auto* const keys = static_cast<SortKey*>(scratch.get());
    auto* const further = reinterpret_cast<FurtherWords*>(keys + count);
    auto* const equal = reinterpret_cast<bool*>(further + count);
    std::fill_n(equal, count, false);
    place_keys(grouped, slice.first, slice.end, keys);
    take_first_words(keys, count, records, further);
    sort_groups_by_prefix(grouped, slice.first, slice.end, keys);
    order_tied_texts(keys, grouped, slice.first, slice.end, further, equal);
    copy_sorted(slice, keys, equal, count);
    slice.complete = true;
}

// Gives the list's records from the slice's place on its sorted records.
void copy_back(SortSlice& slice) {
    const ListItems& records = *slice.grouped->records;
    for (std::size_t k = 0; k < slice.kept; ++k) {
        records.write(slice.to + k, slice.sorted[k]);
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
// which also sorts any a helper could not; by day first when `by_day`. When
// `drop_copies`, the records identical to one before them are left out: the
// sorted records are then the first of the list, and how many is returned.
// Throws std::bad_alloc, leaving the records as they were.
std::size_t sort_records(const ListItems& records, bool by_day, bool drop_copies,
                         const ReportSharing& sharing) {
    const std::size_t count = report_threads(records.size(), sharing);
    GroupedKeys grouped = grouped_keys(records, by_day, count);
    SortSlice slices[most_report_threads];
    std::size_t used = 0; // [1, count]
    const std::size_t groups = grouped.starts.size() - 1;
    for (std::size_t g = 0; used < count; ++used) {
        SortSlice& slice = slices[used];
        slice.grouped = &grouped;
        slice.first = g;
        slice.end = groups;
        slice.drop_copies = drop_copies;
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
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i) {
        if (!slices[i].complete) {
            sort_slice(slices[i]);
        }
        slices[i].to = kept;
        kept += slices[i].kept;
    }
    // Once no slice reads them, the list's records take their sorted order, a
    // slice's on the first thread free to copy it.
    share_parts<SortSlice, copy_back>(slices, used);
    return kept;
}

// Sorts `ListEvents`, leaving out the records identical to one before them
// when `drop_copies`: library_sort and library_sort_once.
int sort_list(const ReportDays& days, const ReportSharing& sharing, bool drop_copies) {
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
    std::size_t kept = count;
    try {
        kept = sort_records(ListItems(index, count), days.several(), drop_copies, sharing);
    } catch (const std::bad_alloc&) {
        report_no_memory_for_sort();
        return 0;
    }
    LLSitemsKeepFirst(ListEvents, kept);
    events -= static_cast<std::int32_t>(count - kept);
    return 1;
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
int library_sort(const ReportDays& days, const ReportSharing& sharing) {
    return sort_list(days, sharing, false);
}

int library_sort_once(const ReportDays& days, const ReportSharing& sharing) {
    return sort_list(days, sharing, true);
}
