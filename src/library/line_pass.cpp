#include "library/line_pass.h"

#include "library/pages.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

// Blocks grow in steps of this, so that a queue of files of similar sizes does
// not allocate for each; small enough that the block of the almanac's files, a
// few KiB each, fits in the memory the C library holds at the start, without a
// call to the system for more.
constexpr std::size_t block_step = 16 * 1024;

std::uintptr_t address_of(const char* byte) {
    return reinterpret_cast<std::uintptr_t>(byte);
}

// A byte of a pass in memory at `address`, which pointer arithmetic cannot
// reach from the pass's bytes where they do not cover it (a step's start).
char* at_address(std::uintptr_t address) {
    return reinterpret_cast<char*>(address);
}

} // namespace

void drop_pages(const char* begin, const char* end) {
    if (end > begin) {
        // Read-only pages of a file, never written: dropped, they are read
        // again from the system's cache, so that a failed drop loses nothing.
        madvise(const_cast<char*>(begin), static_cast<std::size_t>(end - begin), MADV_DONTNEED);
    }
}

LinePass::~LinePass() {
    std::free(block_);
}

bool LinePass::reserve(std::size_t file_size) {
    const std::size_t wanted =
        std::clamp((file_size / block_step + 1) * block_step, smallest_read_block, read_block_size);
    if (wanted <= block_capacity_) {
        return true;
    }
    char* const grown = static_cast<char*>(std::malloc(wanted + block_margin));
    if (grown == nullptr) {
        return block_ != nullptr;
    }
    std::free(block_);
    block_ = grown;
    block_capacity_ = wanted;
    return true;
}

void LinePass::start(ByteSource& source, bool within_line, std::uint64_t limit) {
    source_ = &source;
    memory_end_ = nullptr;
    origin_ = block_;
    limit_ = limit;
    block_offset_ = 0;
    begin_ = filled_ = block_;
    skipping_ = within_line;
    at_end_ = false;
    error_ = 0;
}

void LinePass::start_in_memory(const char* bytes, std::size_t size, bool within_line,
                               std::uint64_t limit) {
    // Handed out as char* beside the block's lines, never written: `writable`
    // copies what is to be.
    char* const first = const_cast<char*>(bytes);
    source_ = nullptr;
    memory_end_ = first + size;
    origin_ = first;
    limit_ = limit;
    block_offset_ = 0;
    begin_ = filled_ = first;
    skipping_ = within_line;
    at_end_ = size == 0;
    error_ = 0;
    drop_step_ = 0;
}

void LinePass::drop_passed_pages(std::size_t step, const char* from) {
    drop_step_ = step;
    dropped_ = at_address(round_up(address_of(from), step));
}

void LinePass::drop_passed() {
    // The pass of the bytes after the limit begins at the byte before it.
    char* kept = begin_;
    if (limit_ != no_limit && limit_ - 1 < offset_of(kept)) {
        kept = origin_ + (limit_ - 1);
    }
    drop_to(at_address(drop_end(address_of(dropped_), address_of(kept), drop_step_)));
}

bool LinePass::end_pass() {
    if (memory_end_ != nullptr && drop_step_ != 0 && limit_ == no_limit) {
        drop_to(at_address(round_down(address_of(begin_), page_size())));
    }
    return false;
}

void LinePass::drop_to(char* end) {
    if (end > dropped_) {
        drop_pages(dropped_, end);
        dropped_ = end;
    }
}

char* LinePass::copy_of(const char* line, std::size_t& length) {
    length = std::min({length, sizeof line_copy_, static_cast<std::size_t>(memory_end_ - line)});
    std::memcpy(line_copy_, line, length);
    return line_copy_;
}

bool LinePass::next_lines(Run& run) {
    for (;;) {
        if (skipping_) {
            char* const line_feed = static_cast<char*>(
                std::memchr(begin_, '\n', static_cast<std::size_t>(filled_ - begin_)));
            skipping_ = line_feed == nullptr;
            begin_ = skipping_ ? filled_ : line_feed + 1;
        }
        // Within an over-long line begin_ is where it has been read to: the next
        // line begins after that.
        if (offset_of(begin_) >= limit_) {
            return end_pass();
        }
        const auto pending = static_cast<std::size_t>(filled_ - begin_);
        if (char* const last = static_cast<char*>(memrchr(begin_, '\n', pending))) {
            char* end = last + 1;
            if (offset_of(end) > limit_) {
                // The last line that begins before the limit ends at the first
                // line feed from the byte before the limit on. Bytes in memory
                // may be a file that changes as it is read: without a line feed
                // found again, the run ends where it did.
                char* const from = begin_ + (limit_ - 1 - offset_of(begin_));
                if (char* const line_feed = static_cast<char*>(
                        std::memchr(from, '\n', static_cast<std::size_t>(end - from)))) {
                    end = line_feed + 1;
                }
            }
            run = {begin_, end, true};
            begin_ = end;
            return true;
        }
        // More than a piece, its line feed and a carriage return: an over-long line,
        // whose first piece is all that counts.
        if (pending > piece_size + 1) {
            run = {begin_, begin_ + piece_size, false};
            skipping_ = true;
            begin_ = filled_;
            return true;
        }
        if (at_end_) {
            if (pending == 0) {
                return end_pass();
            }
            run = {begin_, filled_, false};
            begin_ = filled_;
            return true;
        }
        if (!read_more()) {
            return false;
        }
    }
}

// [begin_, filled_) is the start of a line: moves it to the front of the block
// and reads on after it. In memory, the next bytes are handed out where they
// lie, up to a block's size from begin_, so that the search of a run for its
// last line feed looks no further.
bool LinePass::read_more() {
    if (memory_end_ != nullptr) {
        if (drop_step_ != 0) {
            drop_passed();
        }
        char* const filled =
            begin_ + std::min(read_block_size, static_cast<std::size_t>(memory_end_ - begin_));
        // The last byte that the search of these bytes may read, read first: a
        // mapped file cut meanwhile then faults here, where the pass has handed
        // out nothing of them and can go on as it was once the cut is mended,
        // not within the search, past lines it has not taken yet. A file is cut
        // from its end, so that the bytes before that one are there if it is.
        static_cast<void>(*static_cast<volatile const char*>(filled + block_margin - 1));
        filled_ = filled;
        at_end_ = filled_ == memory_end_;
        return true;
    }
    const auto kept = static_cast<std::size_t>(filled_ - begin_);
    block_offset_ = offset_of(begin_);
    std::memmove(block_, begin_, kept);
    begin_ = block_;
    filled_ = block_ + kept;
    ssize_t got = 0;
    do {
        got = source_->read(filled_, block_capacity_ - kept);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = errno;
        return false;
    }
    at_end_ = got == 0;
    filled_ += got;
    std::memset(filled_, 0, block_margin);
    return true;
}
