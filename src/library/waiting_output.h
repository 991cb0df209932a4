// Output that waits for its reader. Standard output may be a non-blocking
// descriptor (O_NONBLOCK, set by whoever shares the pipe or socket): a write
// then fails with EAGAIN while the pipe is full, and the C library's stream
// drops the bytes it held, leaving a hole in the report. Writes made here wait
// (poll) until the descriptor takes the bytes instead, so that no byte is lost
// or written out of its order.
#pragma once

#include <cstdio>

// Whether the descriptor `fd` is non-blocking.
bool descriptor_nonblocking(int fd);

// Returns once the descriptor `fd` takes bytes again, or has failed (a write
// then says how); false when the wait itself failed.
bool wait_until_writable(int fd);

// A stream that writes to the descriptor `fd`, waiting while it would block, and
// closes it when closed; null when the C library cannot make one.
std::FILE* waiting_stream(int fd);

// When standard output is non-blocking, makes `stdout` a stream that waits; before
// anything is written to it. False when it is non-blocking and no such stream could
// be made.
bool make_stdout_wait();
