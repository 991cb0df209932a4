#include "library/report_output.h"

#include "library/html.h"
#include "library/waiting_output.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// A text lent to a pipe, kept in a chain that is never freed: a destructor at
// the exit would free texts whose pages a pipe may still be reading. Making a
// link allocates nothing but the link itself, so that a lack of memory shows
// as a null link rather than as an exception.
struct KeptText {
    std::string text;
    const KeptText* before;
};
const KeptText* kept_texts = nullptr;

// Takes the bytes of `text` (leaving it empty) and keeps them, where they lie,
// for the rest of the process; null, leaving `text` as it was, when memory runs
// out keeping it.
const std::string* keep_for_pipe(std::string& text) {
    auto* const kept = new (std::nothrow) KeptText{std::string(), kept_texts};
    if (kept == nullptr) {
        return nullptr;
    }
    kept->text.swap(text);
    kept_texts = kept;
    return &kept->text;
}

// Lends standard output, a pipe, the `size` bytes at `bytes`, which must never
// change again: how many it took, fewer than all when the call failed (its
// reader is gone, say), for a write to take the rest or fail as writes do.
std::size_t lend_to_pipe(const char* bytes, std::size_t size) {
    std::size_t lent = 0;
#if defined(__linux__)
    while (lent < size) {
        iovec piece{const_cast<char*>(bytes) + lent, size - lent};
        const ssize_t taken = vmsplice(STDOUT_FILENO, &piece, 1, 0);
        if (taken < 0 && errno == EINTR) {
            continue;
        }
        // A non-blocking pipe that is full: its reader makes room.
        if (taken < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            wait_until_writable(STDOUT_FILENO)) {
            continue;
        }
        if (taken <= 0) {
            break;
        }
        lent += static_cast<std::size_t>(taken);
    }
#else
    static_cast<void>(bytes);
    static_cast<void>(size);
#endif
    return lent;
}

} // namespace

bool output_is_pipe() {
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode);
}

void make_room_in_pipe(std::size_t bytes) {
#if defined(F_SETPIPE_SZ)
    // What the system lets an unprivileged process ask for unless set otherwise.
    constexpr std::size_t largest_pipe = std::size_t{1} << 20;
    const int room = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (room >= 0 && static_cast<std::size_t>(room) < bytes) {
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(std::min(bytes, largest_pipe)));
    }
#else
    static_cast<void>(bytes);
#endif
}

void ReportOutput::add_taken(std::string& text, bool to_pipe) {
    const std::string* kept = nullptr;
    if (to_pipe && text.size() > capacity) {
        kept = keep_for_pipe(text);
    }
    if (kept == nullptr) {
        add(text.data(), text.size());
        return;
    }
    flush();
    std::fflush(stdout);
    const std::size_t lent = lend_to_pipe(kept->data(), kept->size());
    std::fwrite(kept->data() + lent, 1, kept->size() - lent, stdout);
}

void ReportOutput::add_html(const char* text) {
    flush();
    html_write_text(stdout, text);
}
