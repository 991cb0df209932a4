/*
 * Puts in place of a non-blocking `stdout` a stream whose writes poll and try again. The C library
 * calls write_waiting and close_descriptor with a cookie, which here is the descriptor number
 * itself cast to a pointer, so nothing has to be allocated or freed for it.
 */
#include "library/waiting_output.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

bool descriptor_nonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

bool wait_until_writable(int fd) {
    for (;;) {
        // The timeout of -1 waits without limit; a signal that interrupts the wait only starts it
        // again.
        pollfd output{fd, POLLOUT, 0};
        if (poll(&output, 1, -1) >= 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

#if defined(__GLIBC__)

namespace {

int descriptor_of(void* cookie) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
}

// All of `bytes`, or what went before a failure, which the stream then records
// with errno set by the write.
ssize_t write_waiting(void* cookie, const char* bytes, std::size_t size) {
    const int fd = descriptor_of(cookie);
    std::size_t written = 0;
    while (written < size) {
        // A write may take part of the bytes: after 4096 of 10000, the next asks for the 5904
        // left.
        const ssize_t taken = write(fd, bytes + written, size - written);
        if (taken >= 0) {
            written += static_cast<std::size_t>(taken);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_until_writable(fd)) {
                break;
            }
        } else if (errno != EINTR) {
            break;
        }
    }
    return static_cast<ssize_t>(written);
}

int close_descriptor(void* cookie) {
    return close(descriptor_of(cookie));
}

} // namespace

std::FILE* waiting_stream(int fd) {
    const cookie_io_functions_t functions{nullptr, write_waiting, nullptr, close_descriptor};
    return fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
}

#else

std::FILE* waiting_stream(int) {
    return nullptr;
}

#endif

bool make_stdout_wait() {
    if (!descriptor_nonblocking(STDOUT_FILENO)) {
        return true;
    }
    std::FILE* waiting = waiting_stream(STDOUT_FILENO);
    if (waiting == nullptr) {
        return false;
    }
    // The old stream is not closed, as that would close the descriptor the new one writes to.
    stdout = waiting;
    return true;
}
