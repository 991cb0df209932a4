// The store of the event texts. The collectors put every text they make here
// rather than in an allocation of its own: the texts lie packed in blocks the
// store owns, in the order they were made, so that an event costs no allocation
// and the texts of a report lie close together in memory. A text is never freed
// alone; text_store_release frees them all at once.
//
// The store is global state without locks, as the list store is.
#pragma once

#include <cstddef>

// A copy of the `length` bytes at `text` followed by a NUL byte, with room for
// `length` + 1 bytes; null when memory runs out.
char* text_store_copy(const char* text, std::size_t length);

// Gives the text at `text`, which has room for `room` bytes in the store and
// holds `length` bytes and its NUL (`length` < `room` < `wanted`), room for
// `wanted` bytes: in place when it is the latest text and its block has the
// room, else at a new place it is copied to (its old place is not used again).
// The text's place, or null when memory runs out (the text is then unchanged).
char* text_store_grow(char* text, std::size_t length, std::size_t room, std::size_t wanted);

// Frees every block: every text of the store is gone.
void text_store_release();
