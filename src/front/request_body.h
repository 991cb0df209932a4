// The body of a gateway request, read and discarded: the page reads none, but a
// server that is still writing a body the program has stopped reading drops the
// answer.
#pragma once

// The longest body the page reads through, 1 MiB: a longer one is too large.
inline constexpr long long longest_body = 1 << 20;

enum class RequestBody { fine, malformed_length, too_large };

// Reads and discards the request body on standard input, all of it:
// CONTENT_LENGTH bytes, or without that a chunked body (HTTP_TRANSFER_ENCODING)
// to the end of the input; an input that would block is waited for. A
// CONTENT_LENGTH that is no number is malformed; a body longer than
// `longest_body` too large. Allocates nothing.
RequestBody drain_request_body();
