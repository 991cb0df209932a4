/*
 * Puts a temporary file in the place of descriptor 1 and later copies it to a duplicate of the old
 * one; the copy reads the descriptor, not the stream, so stdout must be flushed before send_held
 * is called.
 */
#include "front/held_output.h"

#include "library/waiting_output.h"

#include <cerrno>
#include <unistd.h>

bool hold_output(std::FILE*& real, std::FILE*& held) {
    // Text still buffered would otherwise land in the held file.
    std::fflush(stdout);
    const int real_fd = dup(STDOUT_FILENO);
    if (real_fd < 0) {
        return false;
    }
    real = descriptor_nonblocking(real_fd) ? waiting_stream(real_fd) : fdopen(real_fd, "w");
    if (real == nullptr) {
        close(real_fd);
        return false;
    }
    held = std::tmpfile();
    if (held == nullptr || dup2(fileno(held), STDOUT_FILENO) < 0) {
        std::fclose(real);
        real = stdout;
        return false;
    }
    return true;
}

void send_held(std::FILE* held, std::FILE* real) {
    static char block[1 << 16];
    const int held_fd = fileno(held);
    off_t offset = 0;
    while (true) {
        // Reading by offset leaves alone the file position that descriptor 1 shares.
        const ssize_t got = pread(held_fd, block, sizeof block, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        std::fwrite(block, 1, static_cast<std::size_t>(got), real);
        offset += got;
    }
}
