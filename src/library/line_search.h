// The search of a pass's blocks for the lines that may count (may_take), a line
// feed at a time or, with SSE2, 64 bytes at a time.
#pragma once

#include "library/event_sink.h"
#include "library/line_pass.h"
#include "library/line_rules.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && !defined(TEVO_PORTABLE_READER)
#define TEVO_READER_SSE2 1
#include <emmintrin.h>
#endif

#if defined(TEVO_READER_SSE2)
inline constexpr std::size_t chunk_size = 64;
static_assert(block_margin >= chunk_size, "a chunk's load may reach into the margin");

// A bit for each line feed among the 64 bytes at `chunk`.
inline std::uint64_t line_feed_bits(const char* chunk) {
    const __m128i line_feeds = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < chunk_size / sizeof(__m128i); ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk) + i);
        const auto bits = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds))); // [0, 0xFFFF]
        mask |= std::uint64_t{bits} << (i * sizeof(__m128i));
    }
    return mask;
}
#endif

// Calls take(line, length, true) for every line of [begin, end), each ended by
// a line feed, that may be taken; stops, returning false, when take does.
template <class Take> bool take_lines(const WantedDays& days, char* begin, char* end, Take& take) {
    char* line = begin;
#if defined(TEVO_READER_SSE2)
    // 64 bytes at a time, a bit for each line feed among them: a line costs a
    // few instructions, not a call. The last chunk may reach past `end` into the
    // rest of the block or its margin; no line feed of it is taken.
    for (char* chunk = begin; chunk < end; chunk += chunk_size) {
        std::uint64_t line_feeds = line_feed_bits(chunk);
        if (end - chunk < static_cast<std::ptrdiff_t>(chunk_size)) {
            line_feeds &= (std::uint64_t{1} << (end - chunk)) - 1;
        }
        for (; line_feeds != 0; line_feeds &= line_feeds - 1) {
            char* const line_feed = chunk + __builtin_ctzll(line_feeds);
            const auto length = static_cast<std::size_t>(line_feed - line);
            if (may_take(days, line, length) && !take(line, length, true)) {
                return false;
            }
            line = line_feed + 1;
        }
    }
#else
    while (line < end) {
        char* const line_feed =
            static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const auto length = static_cast<std::size_t>(line_feed - line);
        if (may_take(days, line, length) && !take(line, length, true)) {
            return false;
        }
        line = line_feed + 1;
    }
#endif
    return true;
}

// Calls take(line, length, line_feed) for every line of the started `pass` that
// may be taken: a whole line (`line_feed`: ended by a line feed; the last line
// of a file may lack one) or the kept piece of an over-long one. Stops when take
// returns false.
template <class Take> void take_lines_of_pass(const WantedDays& days, LinePass& pass, Take take) {
    LinePass::Run run{};
    while (pass.next_lines(run)) {
        if (run.line_feeds) {
            if (!take_lines(days, run.begin, run.end, take)) {
                return;
            }
            continue;
        }
        const auto length = static_cast<std::size_t>(run.end - run.begin);
        if (may_take(days, run.begin, length) && !take(run.begin, length, false)) {
            return;
        }
    }
}

// Hands every line of the started `pass` that counts on one of `days` to
// `sink`, in order: the errno of the read that failed, else 0.
inline int take_counted_lines(const WantedDays& days, KindsKept kinds, LinePass& pass,
                              EventSink& sink) {
    take_lines_of_pass(days, pass, [&](char* line, std::size_t length, bool line_feed) {
        CountedLine counted;
        if (count_found_line(days, kinds, line, length, line_feed, counted)) {
            sink.take(counted.event, counted.matches, counted.count);
        }
        return true;
    });
    return pass.error();
}
