// The read of a large regular file shared among threads: the file cut into
// stretches, each scanned by the first thread free to for the lines that count
// (library/line_rules.h), which are then handed to the sink on the calling
// thread, in the order of the file, as one pass through it would hand them.
#pragma once

#include "library/event_sink.h"
#include "library/line_pass.h"
#include "library/line_rules.h"
#include "library/mapped_file.h"
#include "library/wanted_days.h"

#include <cstddef>

// How the reader shares the read of a large regular file among threads, each
// scanning the stretches of it that it claims for the lines that count, which
// are then taken in the order of the file, as one pass through it would take
// them.
struct ScanSharing {
    std::size_t smallest_file;    // a smaller file is read in one pass, in bytes
    std::size_t smallest_stretch; // each thread's share is at least this many bytes
    std::size_t threads;          // at most this many; 0: as many as the machine runs at once
};

// The most threads that share one file: beyond them the reads contend for the
// memory bandwidth and gain little.
inline constexpr std::size_t most_scan_threads = 8;
// Measured on the generated library cut to size, against the same run pinned to
// one processor, once large files were mapped (library/mapped_file.h): the
// threads cost wall time at 10 MB (1.09x), save 7 % at 12 MB, 17 % at 14 MB
// and 45 % at 51 MB, and cost twice the processor time or more below 20 MB
// (1.4x at 51 MB); a smaller file is read by its own thread alone. A stretch of
// 1 MiB keeps a thread's start-up a small fraction of its work.
inline constexpr ScanSharing default_sharing{std::size_t{12} << 20, std::size_t{1} << 20, 0};

// About how many bytes the lines found in `size` bytes of a file take, when they
// count on `days` wanted days, with room to spare: what a shared scan keeps of a
// file at most, beyond what one pass through it keeps.
std::size_t found_lines_bytes(std::size_t size, std::size_t days);

// A file whose scan is shared: open, of `size` bytes, and mapped (`mapping`,
// which a CutFileCatch covers) or, when null, read with pread(2).
struct ScannedFile {
    int file;
    std::size_t size;
    const MappedFile* mapping;
};

// Reads `file` (of size > 0) in stretches, scanned at once by `threads` threads
// (>= 1, this one among them, the others helpers), and hands every line that
// counts on one of `days` to `sink` from this thread, in order. `pass` is this
// thread's, with a block unless the file is mapped. The errno of the read that
// failed, whose lines before it have been handed on, else 0. A mapped file cut
// meanwhile is read as read_through_cuts (library/mapped_file.h) reads it, from
// the first stretch found cut on by this thread alone.
int read_shared(const WantedDays& days, KindsKept kinds, const ScannedFile& file,
                std::size_t threads, EventSink& sink, LinePass& pass);
