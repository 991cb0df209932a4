#include "front/request_body.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads standard input to its end, or `limit` bytes of it when that is not
// negative, and discards it; how many bytes were read. An input that would
// block is waited for.
long long discard_input(long long limit) {
    static char block[1 << 12];
    long long total = 0;
    while (limit < 0 || total < limit) {
        const std::size_t want =
            limit < 0 ? sizeof block
                      : static_cast<std::size_t>(std::min<long long>(limit - total, sizeof block));
        const ssize_t got = read(STDIN_FILENO, block, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (poll(&input, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

} // namespace

RequestBody drain_request_body() {
    const char* length_text = std::getenv("CONTENT_LENGTH");
    if (length_text == nullptr || length_text[0] == '\0') {
        const char* coding = std::getenv("HTTP_TRANSFER_ENCODING");
        if (coding == nullptr || coding[0] == '\0') {
            return RequestBody::fine;
        }
        return discard_input(-1) > longest_body ? RequestBody::too_large : RequestBody::fine;
    }
    // Past this the length is only known to be too large; the input still ends it.
    constexpr long long largest_length = (std::numeric_limits<long long>::max() - 9) / 10;
    long long length = 0; // [0, 10 * largest_length + 9]
    for (const char* p = length_text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return RequestBody::malformed_length;
        }
        if (length <= largest_length) {
            length = length * 10 + (*p - '0');
        }
    }
    discard_input(length);
    return length > longest_body ? RequestBody::too_large : RequestBody::fine;
}
