#include "library/shared_scan.h"

#include "library/helper_threads.h"
#include "library/line_search.h"
#include "library/lls.h"
#include "library/pages.h"
#include "library/text_store.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

// An open file read from `offset` on, leaving the file's own offset alone, so
// that threads can read the same file at once.
class FileFrom final : public ByteSource {
  public:
    FileFrom(int file, std::uint64_t offset) : file_(file), offset_(offset) {}
    ssize_t read(char* buffer, std::size_t size) override {
        const ssize_t got = pread(file_, buffer, size, static_cast<off_t>(offset_));
        if (got > 0) {
            offset_ += static_cast<std::uint64_t>(got);
        }
        return got;
    }

  private:
    int file_;
    std::uint64_t offset_;
};

// The lines of a stretch of a file that count, found and read by a thread and
// kept for the reader to hand on in order: of each, what the sink takes.
class FoundLines {
  public:
    FoundLines() = default;
    ~FoundLines() { std::free(bytes_); }
    FoundLines(const FoundLines&) = delete;
    FoundLines& operator=(const FoundLines&) = delete;

    // Makes room for `bytes` more of lines at once, where the room would grow by
    // doubling; nothing changes when memory runs out.
    void reserve(std::size_t bytes) {
        if (used_ + bytes > capacity_) {
            grow(bytes);
        }
    }
    // Once the room proves short, it grows to at least `bytes` at once.
    void grow_at_least_to(std::size_t bytes) { least_growth_ = bytes; }

    // False, keeping nothing of the line, when memory runs out.
    bool add(const CountedLine& counted) {
        const EventLine& event = counted.event;
        const std::size_t matches_bytes = counted.count * sizeof(DayMatch);
        const std::size_t bytes = record_size(matches_bytes, event.text_length);
        if (used_ + bytes > capacity_ && !grow(bytes)) {
            return false;
        }
        const Header header{event.year, event.kind, static_cast<std::uint16_t>(event.text_length),
                            static_cast<std::uint16_t>(counted.count), event.continuation};
        char* const record = bytes_ + used_;
        std::memcpy(record, &header, sizeof header);
        std::memcpy(record + sizeof header, counted.matches, matches_bytes);
        std::memcpy(record + sizeof header + matches_bytes, event.text, event.text_length);
        record[sizeof header + matches_bytes + event.text_length] = '\0';
        used_ += bytes;
        return true;
    }

    // Marks where the next `count` events made of the stretch's lines come
    // (MadeEvents), among the lines kept: false when memory runs out.
    bool add_made(std::size_t count) {
        const std::size_t bytes = record_size(0, 0);
        if (used_ + bytes > capacity_ && !grow(bytes)) {
            return false;
        }
        const Header header{static_cast<std::int32_t>(count), event_anniversary, 0, 0, false};
        std::memcpy(bytes_ + used_, &header, sizeof header);
        used_ += bytes;
        return true;
    }

    // Calls sink.take for each line kept, in order, each with its kept text,
    // and sink.take_made for the events of `made` where they came among them
    // and for those after them.
    void hand_on(EventSink& sink, LLSchain& made) {
        for (std::size_t at = text_store_adoption_header; at < used_;) {
            char* const record = bytes_ + at;
            Header header{};
            std::memcpy(&header, record, sizeof header);
            if (header.count == 0) {
                sink.take_made(made, static_cast<std::size_t>(header.year));
                at += record_size(0, 0);
                continue;
            }
            const std::size_t matches_bytes = header.count * sizeof(DayMatch);
            char* const text = record + sizeof header + matches_bytes;
            const EventLine event{header.year, header.kind,        header.continuation,
                                  text,        header.text_length, text};
            // Written there by add as DayMatch objects, at a multiple of their
            // alignment.
            const auto* matches = reinterpret_cast<const DayMatch*>(record + sizeof header);
            sink.take(event, matches, header.count);
            at += record_size(matches_bytes, header.text_length);
        }
        if (made.waiting() > 0) {
            sink.take_made(made, made.waiting());
        }
    }

    // Hands what is kept to the text store, where the texts handed on live on.
    void give_to_text_store() {
        if (bytes_ != nullptr) {
            text_store_adopt(bytes_, capacity_);
        }
        bytes_ = nullptr;
        used_ = text_store_adoption_header;
        capacity_ = 0;
    }

  private:
    // A line's, or with a count of 0 the mark of a run of made events, as
    // many as its year.
    struct Header {
        std::int32_t year;
        EventKind kind;
        std::uint16_t text_length; // [0, piece_size]
        std::uint16_t count;       // [1, WantedDays::most_days], 0 for a mark
        bool continuation;
    };
    static_assert(piece_size <= UINT16_MAX && WantedDays::most_days <= UINT16_MAX,
                  "a header holds a line's length and its days");
    // A record: its header, its matches, its text and a NUL, rounded up so that
    // the next record's header and matches lie at their alignment.
    static constexpr std::size_t record_alignment = alignof(Header);
    static_assert(sizeof(Header) % alignof(DayMatch) == 0 &&
                      record_alignment % alignof(DayMatch) == 0,
                  "the matches lie at their alignment after a header");
    static std::size_t record_size(std::size_t matches_bytes, std::size_t text_length) {
        const std::size_t bytes = sizeof(Header) + matches_bytes + text_length + 1;
        return (bytes + record_alignment - 1) / record_alignment * record_alignment;
    }
    // The allocation grows by doubling from this many bytes.
    static constexpr std::size_t first_capacity = 4096;

    bool grow(std::size_t bytes) {
        const std::size_t wanted =
            std::max({first_capacity, 2 * capacity_, used_ + bytes, least_growth_});
        char* const grown = static_cast<char*>(std::realloc(bytes_, wanted));
        if (grown == nullptr) {
            return false;
        }
        bytes_ = grown;
        capacity_ = wanted;
        return true;
    }

    // The records follow the bytes the text store keeps for itself.
    char* bytes_ = nullptr;
    std::size_t used_ = text_store_adoption_header;
    std::size_t capacity_ = 0;
    std::size_t least_growth_ = 0;
};

// The events that the lines of a stretch make, for a sink that makes an event
// of every line that is no continuation (EventSink::makes_line_events), made
// by the thread that scans it: their nodes, for `ListEvents`, and their texts,
// in blocks of their own that the text store adopts once they are handed on.
// The reader's thread then only links them to the list, with no line to read
// again and no node to fill.
class MadeEvents {
  public:
    MadeEvents() = default;
    ~MadeEvents() { free_texts(); }
    MadeEvents(const MadeEvents&) = delete;
    MadeEvents& operator=(const MadeEvents&) = delete;

    // The texts of a stretch of about `bytes` bytes fit in a first block of
    // the room guessed for them (found_lines_bytes), else in later ones of
    // the stretch's bytes: a text is shorter than its line.
    void expect(std::size_t first_guess, std::size_t bytes) {
        next_block_ = std::max(first_guess, smallest_block);
        later_blocks_ = bytes + piece_size + 1;
        nodes_.expect(next_block_ / average_text);
    }

    // False, keeping nothing of it, when memory runs out.
    bool add(const CountedLine& counted, bool own_file) {
        const EventLine& event = counted.event;
        char* const text = place_text(event.text_length + 1);
        if (text == nullptr) {
            return false;
        }
        std::memcpy(text, event.text, event.text_length);
        text[event.text_length] = '\0';
        const EventRecord record = event_record(event, counted.matches[0], text, own_file);
        if (nodes_.add(&record) == nullptr) {
            return false;
        }
        used_ += event.text_length + 1;
        ++unmarked_;
        return true;
    }
    // The events made since the last call.
    std::size_t unmarked() { return std::exchange(unmarked_, 0); }
    LLSchain& nodes() { return nodes_; }

    // Hands the blocks of the texts to the text store.
    void give_to_text_store() {
        for (TextBlock* block = latest_; block != nullptr;) {
            TextBlock* const before = block->before;
            text_store_adopt(block, block->bytes);
            block = before;
        }
        latest_ = nullptr;
    }

  private:
    struct TextBlock {
        TextBlock* before;
        std::size_t bytes;
    };
    static_assert(sizeof(TextBlock) <= text_store_adoption_header, "a block's links fit");
    static constexpr std::size_t smallest_block = 4096;
    // About as many bytes as a text takes: a block of nodes is first made for
    // as many events as the first block of texts holds.
    static constexpr std::size_t average_text = 48;

    // Room for `bytes` of a text in the latest block, or in a new one.
    char* place_text(std::size_t bytes) {
        if (latest_ == nullptr || used_ + bytes > latest_->bytes) {
            const std::size_t size = text_store_adoption_header + std::max(bytes, next_block_);
            auto* const block = static_cast<TextBlock*>(std::malloc(size));
            if (block == nullptr) {
                return nullptr;
            }
            *block = TextBlock{latest_, size};
            latest_ = block;
            used_ = text_store_adoption_header;
            next_block_ = later_blocks_;
        }
        return reinterpret_cast<char*>(latest_) + used_;
    }

    void free_texts() {
        while (latest_ != nullptr) {
            TextBlock* const before = latest_->before;
            std::free(latest_);
            latest_ = before;
        }
    }

    LLSchain nodes_{sizeof(EventRecord)};
    TextBlock* latest_ = nullptr;
    std::size_t used_ = 0; // of the latest block
    std::size_t next_block_ = smallest_block;
    std::size_t later_blocks_ = smallest_block;
    std::size_t unmarked_ = 0;
};

// A stretch of a file: the lines that begin in [begin, end) of it, the last
// stretch reading on to the file's end.
struct Stretch {
    std::uint64_t begin = 0;
    std::uint64_t end = no_limit;
    std::size_t bytes = 0; // how many bytes its lines hold, about
    // What the thread that scanned it found in it: all its lines that count when
    // `complete`, else too little memory to keep them; those before a read error
    // when `error` (errno) is set. Written before `scanned` is set. When
    // `making`, the lines that would make new events come as those events in
    // `made`, their places among the others marked in `found`.
    FoundLines found;
    bool making = false;
    MadeEvents made;
    bool complete = false;
    int error = 0;
    std::atomic<bool> scanned{false};
    // How many of the passes through this stretch and the one before it are
    // done with the pages they share (shared_pages): the second drops them.
    std::atomic<int> passes_done{0};

    // A pass through it starts at the byte before it, in the line that byte
    // ends, so that the stretch's first line is the first that begins in it.
    std::uint64_t pass_start() const { return begin > 0 ? begin - 1 : 0; }
    bool within_line() const { return begin > 0; }
    std::uint64_t pass_limit() const { return end == no_limit ? no_limit : end - pass_start(); }

    void mark_scanned() {
        scanned.store(true, std::memory_order_release);
        scanned.notify_one();
    }
    void wait_scanned() const { scanned.wait(false, std::memory_order_acquire); }
};

// A file is cut into this many stretches for each thread that scans it, each
// claimed by the first thread free to scan it, so that the reader's thread hands
// on the lines of one stretch while the others scan later ones: only the
// stretches scanned last wait for the handing on. Measured on the benchmark's
// library: its week ahead (22k events) runs in 10.8 ms instead of 14.1 ms with
// one stretch a thread, its one day no slower; 4 and 16 measure as 8.
constexpr std::size_t stretches_per_thread = 8;
constexpr std::size_t most_stretches = most_scan_threads * stretches_per_thread;

// Where a file is cut into stretches. The system maps a file's pages through
// tables of entries, each for a span of addresses (2 MiB on x86-64) and with
// a lock of its own, which threads that fault in pages under one table at
// once wait for: a mapped file of a span or more for each thread is cut where
// the spans of its addresses begin, a stretch a span or more, so that no two
// threads share a table. Measured on the benchmark's 51 MB library (24
// stretches instead of 64): its day takes 1.27-1.34x the processor time on
// all processors that it takes on one, against 1.45-1.54x cut into equal
// shares anywhere; its million events of one day take 4 % more wall time,
// since the last stretches keep fewer threads busy. Otherwise it is cut into
// equal shares, no stretch empty.
class StretchBounds {
  public:
    StretchBounds(const ScannedFile& file, std::size_t threads) : size_(file.size) {
        const std::size_t spans = file.size / page_table_span;
        const std::size_t most = threads * stretches_per_thread;
        if (file.mapping == nullptr || spans < threads) {
            count_ = std::min(most, file.size);
            return;
        }
        count_ = std::min(most, spans);
        const auto address = reinterpret_cast<std::uintptr_t>(file.mapping->bytes());
        skew_ = (page_table_span - address % page_table_span) % page_table_span;
    }
    std::size_t count() const { return count_; }
    // Where stretch i in [1, count) begins: at its equal share, else at the
    // start of the span nearest to it, which lies within the file, after
    // the start of stretch i - 1, as a share is a span or more.
    std::size_t start(std::size_t i) const {
        const std::size_t share = size_ / count_ * i;
        if (skew_ == no_skew) {
            return share;
        }
        return (share - skew_ + page_table_span / 2) / page_table_span * page_table_span + skew_;
    }

  private:
    static constexpr std::size_t page_table_span = std::size_t{2} << 20;
    static constexpr std::size_t no_skew = SIZE_MAX;

    std::size_t size_;
    std::size_t count_ = 1;
    // How far the first span begins into the file; no_skew when not cut at spans.
    std::size_t skew_ = no_skew;
};

// The pages of a mapped file that the passes through the stretch that begins
// at `start` (> 0) and through the one before it both read: from the page of
// the byte before it, where the later pass begins, to the end of the page
// that the earlier one may search to from a line that begins before it, but
// never the file's last page, which the margin may follow. The file's pages
// are mapped singly (MappedFile::map_pages_singly), so that a drop of these
// drops no page around them.
struct SharedPages {
    const char* begin;
    const char* end;
};
SharedPages shared_pages(const MappedFile& mapping, std::uint64_t start) {
    const std::size_t page = page_size();
    const auto bytes = reinterpret_cast<std::uintptr_t>(mapping.bytes());
    const std::uintptr_t searched = bytes + start + read_block_size + block_margin;
    const std::uintptr_t begin = round_down(bytes + start - 1, page);
    const std::uintptr_t end =
        std::min(round_up(searched, page), round_down(bytes + mapping.size(), page));
    return {mapping.bytes() + (std::max(begin, bytes) - bytes),
            mapping.bytes() + (std::max(end, begin) - bytes)};
}

// Whether the pass through the stretch before `stretch` and the one through
// it are both done with the pages they share, once one of them is.
bool shared_pages_done(Stretch& stretch) {
    return stretch.passes_done.fetch_add(1, std::memory_order_acq_rel) == 1;
}

// Once the pass through stretch i of `count` is done, drops the rest of its
// pages, with the pages it shares with the stretch before it and with the one
// after it, once the pass through that one is done too: in one call where
// they adjoin, as each drop makes every thread of the scan flush its record
// of the mapping's pages: one call in the place of three.
void end_stretch_pass(const ScannedFile& file, Stretch* stretches, std::size_t count,
                      std::size_t i) {
    if (file.mapping == nullptr || file.mapping->drop_step() == 0) {
        return;
    }
    const char* begin = file.mapping->bytes();
    const char* end = begin;
    if (i > 0) {
        const SharedPages before = shared_pages(*file.mapping, stretches[i].begin);
        begin = end = before.end;
        if (shared_pages_done(stretches[i])) {
            begin = before.begin;
        }
    }
    // The last stretch's pass drops its pages after the pages it shares itself.
    if (i + 1 < count) {
        const SharedPages after = shared_pages(*file.mapping, stretches[i + 1].begin);
        end = std::max(end, after.begin);
        if (shared_pages_done(stretches[i + 1])) {
            end = after.end;
        }
    }
    drop_pages(begin, end);
}

// A pass of `pass` through `stretch` of `file`: through its mapping, else read
// from the file. Through a mapping it drops the pages it has passed but those
// it shares with the passes through the stretches before and after it.
class StretchPass {
  public:
    StretchPass(const ScannedFile& file, const Stretch& stretch, LinePass& pass)
        : file_(file), source_(file.file, stretch.pass_start()) {
        if (file.mapping != nullptr) {
            const std::uint64_t start = stretch.pass_start();
            pass.start_in_memory(file.mapping->bytes() + start, file.size - start,
                                 stretch.within_line(), stretch.pass_limit());
            if (file.mapping->drop_step() != 0) {
                pass.drop_passed_pages(file.mapping->drop_step(),
                                       stretch.begin > 0
                                           ? shared_pages(*file.mapping, stretch.begin).end
                                           : file.mapping->bytes());
            }
        } else {
            pass.start(source_, stretch.within_line(), stretch.pass_limit());
        }
    }

    // Calls take(), which takes the pass's lines: false when it faulted on a
    // page past the end of the mapped file, cut meanwhile (read_mapped).
    template <class Take> bool take(Take& take) {
        if (file_.mapping == nullptr) {
            take();
            return true;
        }
        return read_mapped(*file_.mapping, take);
    }

  private:
    const ScannedFile& file_;
    FileFrom source_;
};

// Finds and reads the lines of `stretch` of `file` that count, with `pass`,
// which has a block unless the file is mapped. It touches nothing but the
// stretch and the pass and reads nothing but its arguments and the file. A
// stretch of a mapped file that was cut is left incomplete, for the reader's
// thread, which alone mends the cut.
void find_lines(const WantedDays& days, KindsKept kinds, const ScannedFile& file, Stretch& stretch,
                LinePass& pass, bool own_file) {
    StretchPass stretch_pass(file, stretch, pass);
    // Room that seldom has to grow, which costs a copy and fresh pages each time;
    // the pages never written cost nothing. Without memory for it the room grows
    // as lines come. Where the events are made, only continuations are kept as
    // lines, and seldom: they get no room before one comes.
    if (!stretch.making) {
        stretch.found.reserve(found_lines_bytes(stretch.bytes, days.size()));
    }
    // Most lines of a file may count (a million events of one day): the room
    // then grows at once to what most such lines take, twice the stretch,
    // rather than by doubling, each time a copy made under the lock of the
    // memory arena that the threads share.
    stretch.found.grow_at_least_to(2 * stretch.bytes);
    stretch.made.expect(found_lines_bytes(stretch.bytes, days.size()), stretch.bytes);
    bool kept = true;
    // A line kept where its event is made, else as it is, behind the mark of
    // the events made before it.
    auto keep = [&](const CountedLine& counted) {
        if (stretch.making && !counted.event.continuation) {
            return stretch.made.add(counted, own_file);
        }
        const std::size_t made = stretch.made.unmarked();
        return (made == 0 || stretch.found.add_made(made)) && stretch.found.add(counted);
    };
    auto take = [&] {
        CountedLine counted;
        take_lines_of_pass(days, pass, [&](char* line, std::size_t length, bool line_feed) {
            char* const own = pass.writable(line, length);
            kept = !count_found_line(days, kinds, own, length, line_feed, counted) || keep(counted);
            return kept;
        });
    };
    stretch.complete = stretch_pass.take(take) && kept;
    stretch.error = pass.error();
}

static_assert(most_scan_threads - 1 <= most_helper_threads, "a scan has a helper for each thread");

// What a helper scans: the stretches of a file it claims.
struct ScanJob {
    const WantedDays& days;
    KindsKept kinds;
    const ScannedFile& file;
    Stretch* stretches;
    PartClaims& claims;
    bool own_file;
};

// What a helper does: scans the stretches it claims until none is left. A
// stretch it has no block for is left incomplete, for the reader to read.
void scan_claimed(void* argument) {
    const ScanJob& job = *static_cast<const ScanJob*>(argument);
    LinePass pass;
    const bool reserved = job.file.mapping != nullptr || pass.reserve(read_block_size);
    for (std::size_t i = job.claims.claim(); i < job.claims.count(); i = job.claims.claim()) {
        if (reserved) {
            find_lines(job.days, job.kinds, job.file, job.stretches[i], pass, job.own_file);
            end_stretch_pass(job.file, job.stretches, job.claims.count(), i);
        }
        job.stretches[i].mark_scanned();
    }
}

} // namespace

std::size_t found_lines_bytes(std::size_t size, std::size_t days) {
    // A line counts on a wanted day about as often as its date is one of them,
    // and what is kept of it is its text and a header of about as many bytes as
    // a short text: twice the share of the bytes.
    constexpr std::size_t days_a_year = 366;
    return size / days_a_year * days * 2;
}

int read_shared(const WantedDays& days, KindsKept kinds, const ScannedFile& file,
                std::size_t threads, EventSink& sink, LinePass& pass) {
    const std::size_t size = file.size;
    int error = 0;
    // No stretch is empty: a smaller file has fewer threads.
    const StretchBounds bounds(file, threads);
    const std::size_t count = bounds.count();
    Stretch stretches[most_stretches];
    // A line of one day that is no continuation makes one event at most.
    const bool making = sink.makes_line_events() && days.size() == 1;
    for (std::size_t i = 0; i < count; ++i) {
        stretches[i].bytes = size / count;
        stretches[i].making = making;
        if (i > 0) {
            stretches[i].begin = stretches[i - 1].end = bounds.start(i);
        }
    }
    PartClaims claims(count);
    // The reader's own thread scans too, alone if no helper can be had.
    ScanJob job{days, kinds, file, stretches, claims, sink.own_file()};
    HelperJobs helpers;
    helpers.run_on(threads - 1, scan_claimed, &job);
    // Once a cut of the mapped file is found, the reader's thread reads the
    // rest of it alone: what the others found later in it may lie past its end.
    bool cut = false;
    for (std::size_t i = 0; i < count && error == 0; ++i) {
        Stretch& stretch = stretches[i];
        bool own = false;
        if (!cut) {
            // Until another thread claims stretch i, the reader's thread scans
            // the stretches it claims for later, or takes stretch i itself.
            own = claims.claim_until(i, [&](std::size_t later) {
                find_lines(days, kinds, file, stretches[later], pass, job.own_file);
                end_stretch_pass(file, stretches, count, later);
                stretches[later].mark_scanned();
            });
            if (!own) {
                stretch.wait_scanned();
                if (stretch.complete) {
                    stretch.found.hand_on(sink, stretch.made.nodes());
                    stretch.found.give_to_text_store();
                    stretch.made.give_to_text_store();
                    error = stretch.error;
                    continue;
                }
            }
        }
        // The reader reads the stretch itself, with its own block: one it
        // claimed, one whose lines found did not fit in memory (read again, so
        // that no line is lost), and one of a cut file.
        StretchPass stretch_pass(file, stretch, pass);
        auto take = [&] { error = take_counted_lines(days, kinds, pass, sink); };
        if (!stretch_pass.take(take)) {
            // Mended while no other thread reads the mapping, whose pages then
            // change under it.
            cut = true;
            claims.close();
            helpers.wait();
            read_through_cuts(*file.mapping, file.file, take);
        } else if (own) {
            end_stretch_pass(file, stretches, count, i);
        }
    }
    claims.close();
    helpers.wait();
    return error;
}
