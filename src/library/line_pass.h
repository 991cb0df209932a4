// One pass of a reader through a file, or through a stretch of it: the bytes
// are read into a block the pass owns and handed out as runs of lines, in the
// order the file holds them. A line ends at its line feed. A line longer than
// a piece (`piece_size`) comes whole when its line feed is in the block with
// it, else as its first piece alone, the rest of it up to its line feed passed
// over: either way its first piece comes, so that what a line yields to a
// reader that keeps a piece depends on its own bytes alone, wherever the reads
// fall.
#pragma once

#include "library/pages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The largest block a pass reads at a time, in bytes: 128 KiB stay in the
// processor's second-level cache, where the kernel's copy into the block and the
// search through it then find them (the 51 MB library of the benchmark reads
// about 8 % faster than with 1 MiB). A build may shrink it (down to
// `smallest_read_block`) so that tests and fuzzers reach its ends with small
// inputs.
#ifndef TEVO_READ_BLOCK
#define TEVO_READ_BLOCK 131072
#endif
inline constexpr std::size_t read_block_size = TEVO_READ_BLOCK;
// Holds the longest piece of a line that is kept (1023 bytes), the carriage
// return and line feed after it, and room to read on.
inline constexpr std::size_t smallest_read_block = 2048;
static_assert(read_block_size >= smallest_read_block, "TEVO_READ_BLOCK is too small");

// A line-by-line read takes at most 1023 characters; of a longer line only the
// first 1023 count.
inline constexpr std::size_t piece_size = 1023;
// Past the end of what was read the block holds zero bytes for this many bytes:
// a search may load whole 64-byte chunks, some of them a few bytes on, and a
// test the first bytes of a line, without looking where the bytes end.
inline constexpr std::size_t block_margin = 128;

// A pass that reads its source to the end.
inline constexpr std::uint64_t no_limit = UINT64_MAX;

// Where the pages that a read may drop end, when it has dropped those before
// `dropped` and needs none of the bytes before `kept` (addresses of a mapping):
// `kept` rounded down to a multiple of `step` (the page size or a multiple of
// it), but never before `dropped`.
inline std::uintptr_t drop_end(std::uintptr_t dropped, std::uintptr_t kept, std::size_t step) {
    return std::max(dropped, std::uintptr_t{round_down(kept, step)});
}

// Drops the pages of a mapping from `begin` to `end` (both at page boundaries),
// which nothing reads until they are touched again.
void drop_pages(const char* begin, const char* end);

// Where a pass takes its bytes from, read(2)'s contract: the bytes read, 0 at
// the end, -1 with errno set.
class ByteSource {
  public:
    virtual ssize_t read(char* buffer, std::size_t size) = 0;

  protected:
    ~ByteSource() = default;
};

class LinePass {
  public:
    // Lines as the file holds them, in the block: either whole lines, each ended
    // by its line feed, from `begin` to `end` (just past the last line feed), or
    // one line without a line feed (the last line of a file without one, or the
    // kept piece of an over-long line).
    struct Run {
        char* begin;
        char* end;
        bool line_feeds;
    };

    LinePass() = default;
    ~LinePass();
    LinePass(const LinePass&) = delete;
    LinePass& operator=(const LinePass&) = delete;

    // A block for a file of `file_size` bytes: one read takes it whole when it is
    // no larger than `read_block_size`. A block that cannot grow for lack of
    // memory serves as it is; false when there is none.
    bool reserve(std::size_t file_size);
    // Starts a pass through `source` (which must outlive it) with a reserved
    // block: at the start of a line, or within one when `within_line`, whose rest
    // up to its line feed is passed over. The pass hands out the lines that begin
    // before `limit` bytes of the source, the last of them to its end, and reads
    // no further than it needs for them.
    void start(ByteSource& source, bool within_line, std::uint64_t limit = no_limit);
    // Starts a pass, as `start` does, through the `size` bytes at `bytes`, which
    // may be read for `block_margin` bytes past them and must outlive it (a
    // mapped file), with no block: its runs lie in those bytes, handed out
    // `read_block_size` bytes at a time or less, and must not be written but
    // through `writable`.
    void start_in_memory(const char* bytes, std::size_t size, bool within_line,
                         std::uint64_t limit = no_limit);
    // Has the pass in memory just started drop the pages of its bytes, a
    // mapping's, that it has passed, from `from` (rounded up to a multiple of
    // `step`, library/mapped_file.h) on: whole steps as it reads on, and
    // without a limit the rest up to the last whole page at its end (with one
    // the rest is left to the caller); never a page that holds a byte of the
    // line not yet handed out, nor, with a limit, the step of the byte before
    // the limit, where the pass of the bytes that follow begins.
    void drop_passed_pages(std::size_t step, const char* from);
    // A line of `length` bytes at `line`, in a run of this pass, where
    // count_found_line (library/line_rules.h) may write into it: the line itself
    // in the pass's block; else a copy of the bytes of it that count (its first
    // piece, and the byte after it), `length` cut to them.
    char* writable(char* line, std::size_t& length) {
        return memory_end_ == nullptr ? line : copy_of(line, length);
    }
    // The next run of lines: false at the end of the bytes or at the limit, or
    // after a read error (error() then holds errno).
    bool next_lines(Run& run);
    // How many bytes of the source come before `position` in the block.
    std::uint64_t offset_of(const char* position) const {
        return block_offset_ + static_cast<std::uint64_t>(position - origin_);
    }
    // How many bytes have been read from the source.
    std::uint64_t read_so_far() const { return offset_of(filled_); }
    int error() const { return error_; }

  private:
    // Reads on after the unfinished line at begin_; false at the end or on error.
    bool read_more();
    // Drops the pages of a pass in memory passed since the last drop, up to a
    // multiple of the drop step.
    void drop_passed();
    // The end of a pass: the rest of its pages passed dropped; false.
    bool end_pass();
    void drop_to(char* end);
    char* copy_of(const char* line, std::size_t& length);

    // Sized to the largest file read so far, up to `read_block_size`, with
    // `block_margin` after it.
    char* block_ = nullptr;
    std::size_t block_capacity_ = 0;

    ByteSource* source_ = nullptr;
    // The end of the bytes of a pass in memory; null for a pass through a source.
    char* memory_end_ = nullptr;
    // Where the bytes handed out lie: the block, or those of a pass in memory.
    char* origin_ = nullptr;
    std::uint64_t limit_ = no_limit;
    std::uint64_t block_offset_ = 0; // the bytes of the source before block_
    char* begin_ = nullptr;          // where the lines not yet handed out begin
    char* filled_ = nullptr;         // the end of what was read into the block
    bool skipping_ = false;          // within the rest of an over-long line
    bool at_end_ = false;            // the source has been read to its end
    int error_ = 0;
    // Of a pass in memory: 0, or how many bytes of passed pages it drops at
    // once, and where those it has not dropped begin.
    std::size_t drop_step_ = 0;
    char* dropped_ = nullptr;
    // The copy `writable` makes: a piece and the byte after it.
    char line_copy_[piece_size + 1];
};
