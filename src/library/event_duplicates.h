// Identical events shown once: the same line read from two files (the working
// folder's lib/ and the installed almanac, a file named twice) or written twice
// in one.
#pragma once

#include <cstddef>

// Of the events of `ListEvents`, sorted (library_sort), that fall on one day
// with the same kind, year and text (continuations joined) and the same note of
// a leap day, keeps the first and drops the others from the list (and from
// `events`); the one kept is the user's own when any of them was. Returns how
// many were dropped. Allocates nothing.
std::size_t drop_duplicate_events();
