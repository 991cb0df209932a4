// The read of a large regular file shared among threads: the file cut into
// stretches, each scanned by the first thread free to for the lines that count
// (library/line_rules.h), which are then handed to the sink on the calling
// thread, in the order of the file, as one pass through it would hand them.
#pragma once

#include "library/event_sink.h"
#include "library/line_pass.h"
#include "library/line_rules.h"
#include "library/wanted_days.h"

#include <cstddef>

// Reads the open `file` of `size` bytes (> 0) in stretches, scanned at once by
// `threads` threads (>= 1, this one among them, the others helpers), and hands
// every line that counts on one of `days` to `sink` from this thread, in order.
// `pass` is this thread's, with a block. The errno of the read that failed,
// whose lines before it have been handed on, else 0.
int read_shared(const WantedDays& days, KindsKept kinds, int file, std::size_t size,
                std::size_t threads, EventSink& sink, LinePass& pass);
