/*
 * Compares two records by year, then by text a word at a time.
 */
#include "library/event_order.h"

std::int32_t event_order(const EventRecord& first, const EventRecord& second) {
    const std::int32_t years = first.year - second.year; // [-10998, 10998]
    if (years != 0) {
        return years;
    }
    for (std::size_t depth = 0;; depth += text_word_bytes) {
        const std::uint64_t mine = text_word(first.text, depth);
        const std::uint64_t theirs = text_word(second.text, depth);
        if (mine != theirs) {
            return mine < theirs ? -1 : 1;
        }
        // Both words are equal here, so one check covers both texts and neither is read past its
        // end.
        if (!goes_on(mine)) {
            return 0;
        }
    }
}
