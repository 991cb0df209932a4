// The store of the event texts. The collectors put every text they make here
// rather than in an allocation of its own: the texts lie packed in blocks the
// store owns, in the order they were made, so that an event costs no allocation
// and the texts of a report lie close together in memory. It also adopts
// allocations whose texts others wrote, so that those texts need no copy. A text
// is never freed alone; text_store_release frees them all at once.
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

// The bytes at the start of an allocation that text_store_adopt takes, left
// for the store's own use.
inline constexpr std::size_t text_store_adoption_header = 32;

// Takes over `allocation`, `size` bytes from malloc or realloc whose first
// `text_store_adoption_header` bytes are the store's, so that the texts its
// maker wrote in the rest of it live, as the store's own, until
// text_store_release frees it. Allocates nothing, so that it cannot fail.
void text_store_adopt(void* allocation, std::size_t size);

// Frees every block: every text of the store is gone.
void text_store_release();
