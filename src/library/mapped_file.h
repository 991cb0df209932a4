// A large library file seen through a mapping of it into memory, read-only, so
// that the reader searches the system's own copy of its pages instead of a copy
// of them in a block of its own: the copy into the block was a third of the
// processor time of a day on the benchmark's 51 MB library.
//
// A file cut while it is mapped has pages past its new end, and a touch of one
// of them raises SIGBUS: a read through the mapping runs in read_mapped, which
// catches that fault, and read_through_cuts then maps zeros in place of those
// pages and reads on, so that the file reads as it is since the cut, padded
// with zeros to the size it had when it was mapped. A file grown while mapped
// is read to the size it had when it was mapped.
//
// The pages of a mapping that a read has touched count as the process's own
// memory until they are unmapped: a read drops those it has passed
// (LinePass::drop_passed_pages, library/line_pass.h), so that the memory a
// mapped file takes stays a drop step or two for each thread that reads it,
// whatever its size. A dropped page of a file that is not cut comes back from
// the system's cache when touched again; one past the end of a file cut
// meanwhile faults as a page never touched does.
#pragma once

#include <cstddef>
#include <functional>
#include <sys/types.h>

// Files of at least this many bytes are mapped, smaller ones read into a block.
// Measured on the benchmark's library cut to size, a day pinned to one
// processor, against reads into a block: a mapping costs 5 % more from 2 to 8
// MB, where the copy into the block comes from the processor's cache and the
// search then reads the block there, about the same from 10 to 16 MB, and saves
// 9 % at 32 MB and 16 % at 51 MB, where the file's pages come from memory
// either way; on all processors, with the scan shared among threads (from 12
// MiB on, library/shared_scan.h), it saves 3 to 5 % at 10 to 16 MB. A build
// may shrink it (to 1: every file but an empty one) so that tests and fuzzers
// take the mapped path with small inputs.
#ifndef TEVO_MAP_SMALLEST
#define TEVO_MAP_SMALLEST 12582912
#endif
inline constexpr std::size_t smallest_mapped_file = TEVO_MAP_SMALLEST;
static_assert(smallest_mapped_file > 0, "an empty file is never mapped");

// A read drops the pages it has passed once they make up this many bytes,
// aligned: the span of one entry of the system's page tables (on x86-64),
// through which the system maps a large file's pages at once where it can, and
// drops them at once when any of them is dropped. A thread then keeps one or
// two steps of the file's pages, and makes one drop, a system call, a step.
inline constexpr std::size_t mapped_drop_step = std::size_t{2} << 20;

// How a mapping is made, mmap(2)'s contract; tests put in one that fails, or
// that changes the file once it is mapped.
using MapCall = std::function<void*(void* address, std::size_t length, int protection, int flags,
                                    int file, off_t offset)>;

// mmap(2) itself, as a MapCall.
void* system_map(void* address, std::size_t length, int protection, int flags, int file,
                 off_t offset);

class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first `size` bytes (> 0) of the open regular `file`, read-only,
    // with at least `block_margin` (library/line_pass.h) bytes after them that
    // may be read: zeros, unless the file grew meanwhile. False, with nothing
    // mapped, when the system refuses (no room in the address space, a file
    // system that cannot map); the file is then read as a smaller one is.
    bool map(int file, std::size_t size, const MapCall& call);
    // The file's bytes; null before a mapping.
    const char* bytes() const { return region_; }
    std::size_t size() const { return size_; }
    // The bytes mapped from bytes() on, the margin's included.
    std::size_t region_size() const { return region_size_; }
    // The drop step of a read of it: mapped_drop_step unless set, always a
    // multiple of the page size; 0 for a read that drops nothing.
    std::size_t drop_step() const { return drop_step_; }
    void set_drop_step(std::size_t bytes);
    // Has the system map its pages one by one (with their neighbours in its
    // cache), never a span of them through one entry of its page tables,
    // which a drop of any of them drops whole: for reads by several threads,
    // whose steps adjoin.
    void map_pages_singly();
    // After a fault of a read of it, maps zeros in place of the pages of the open
    // `file` past its end now: its size now when it is shorter than mapped and
    // that could be done, else size(). No other thread may read the mapping
    // meanwhile.
    std::size_t mend_cut(int file) const;

  private:
    char* region_ = nullptr;
    std::size_t region_size_ = 0; // the file's pages and the margin's
    std::size_t size_ = 0;
    std::size_t drop_step_ = mapped_drop_step;
};

// Keeps the catch of the faults of cut files set while it lives: a process-wide
// handler of SIGBUS, which hands any other fault on to the handler it replaced,
// and which the last of these restores. Made before any thread reads a
// mapping, ended once none does.
class CutFileCatch {
  public:
    CutFileCatch();
    ~CutFileCatch();
    CutFileCatch(const CutFileCatch&) = delete;
    CutFileCatch& operator=(const CutFileCatch&) = delete;
};

// Calls read(argument), which reads bytes of `mapped` and nothing else that
// may fault, while a CutFileCatch lives: true when it returns, false when it
// touched a page that the file, cut meanwhile, no longer holds. What it had
// done before stands; it is left where it touched that page, so that it must
// hold nothing that a jump out of it would leave half done (no lock, no
// allocation under way, nothing with a destructor to run).
bool read_mapped(const MappedFile& mapped, void (*read)(void* argument), void* argument);

// read_mapped for a callable `read` with no arguments.
template <class Read> bool read_mapped(const MappedFile& mapped, Read& read) {
    return read_mapped(
        mapped, [](void* callable) { (*static_cast<Read*>(callable))(); }, &read);
}

// Calls read() through read_mapped, and again, to go on where it stopped, after
// each fault that a cut of the open `file` mapped as `mapped` explains and
// mend_cut mends, until it returns or a fault is not mended (the file no
// shorter than after the last cut: a fault of another cause, such as a disk's
// error), which ends it there. `read` must go on where it stopped when called
// again, as a pass (library/line_pass.h) that took no line of the window it
// was handed when its search faulted does.
template <class Read> void read_through_cuts(const MappedFile& mapped, int file, Read& read) {
    for (std::size_t size = mapped.size(); !read_mapped(mapped, read);) {
        const std::size_t now = mapped.mend_cut(file);
        if (now >= size) {
            return;
        }
        size = now;
    }
}
