// The search of a pass's blocks for the lines that may count (may_take), a line
// feed at a time or, with SSE2, 64 bytes at a time; with AVX2, 64 bytes at a
// time with the lines of other days ruled out together, before may_take.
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
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Chosen when the program runs, on a processor that has it.
#define TEVO_READER_AVX2 1
#include <immintrin.h>
// glibc's header is C: GCC takes its _Bool in C++ as well, Clang does not.
#if defined(__has_include) && !defined(__clang__)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define TEVO_READER_GLIBC_FEATURES 1
#endif
#endif
#endif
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
// a line feed, that may be taken; stops, returning false, when take does. Each
// line is looked at in turn.
template <class Take>
bool take_lines_one_by_one(const WantedDays& days, char* begin, char* end, Take& take) {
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

#if defined(TEVO_READER_AVX2)
// Whether the processor runs AVX2 and the system keeps its registers. Where the
// C library has asked the processor already, as glibc does at every start, its
// answer is taken: the compiler's own probe asks again at start-up, 25 µs of
// an everyday run on a virtual machine, where each question traps.
inline bool reader_has_avx2() {
#if defined(TEVO_READER_GLIBC_FEATURES)
    static const bool has = CPU_FEATURE_ACTIVE(AVX2);
#else
    static const bool has = __builtin_cpu_supports("avx2");
#endif
    return has;
}

// The helpers of take_lines_avx2, each inlined into it.
#define TEVO_AVX2_HELPER __attribute__((target("avx2"), always_inline)) inline

TEVO_AVX2_HELPER __m256i avx2_load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A bit for each of 64 bytes, from the byte masks of their two halves.
TEVO_AVX2_HELPER std::uint64_t avx2_bits(__m256i low, __m256i high) {
    constexpr int half = 32;
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high)))
               << half;
}

// A bit for each byte `byte` among the 64 bytes at `at`.
TEVO_AVX2_HELPER std::uint64_t avx2_byte_bits(const char* at, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    return avx2_bits(_mm256_cmpeq_epi8(avx2_load(at), wanted),
                     _mm256_cmpeq_epi8(avx2_load(at + 32), wanted));
}

TEVO_AVX2_HELPER __m256i avx2_table(const WantedDays& days, std::size_t column) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(days.search_table(column))));
}

// The entries of `table` (a search table in both halves) for the 32 bytes at `at`.
TEVO_AVX2_HELPER __m256i avx2_entries(const char* at, __m256i table) {
    return _mm256_shuffle_epi8(table, _mm256_and_si256(avx2_load(at), _mm256_set1_epi8(0x0F)));
}

// The same for bytes '0' to '?', and 0 for every other byte: those become 0x70
// to 0x7F, every other byte 0x80 or more, for which the shuffle gives 0.
TEVO_AVX2_HELPER __m256i avx2_digit_entries(const char* at, __m256i table) {
    const __m256i from_zero = _mm256_sub_epi8(avx2_load(at), _mm256_set1_epi8('0'));
    constexpr char above_digits = 0x70; // 0 to 15 onto 0x70 to 0x7F, the rest past 0x7F
    return _mm256_shuffle_epi8(table, _mm256_adds_epu8(from_zero, _mm256_set1_epi8(above_digits)));
}

// The first line feed from `from` on, one of which lies before `end`: the 64
// bytes at `from` at once (a line that reaches past its window seldom reaches
// past the next), then a call.
TEVO_AVX2_HELPER char* avx2_line_feed_from(char* from, char* end) {
    constexpr std::size_t looked_at = 64;
    const std::uint64_t line_feeds = avx2_byte_bits(from, '\n');
    return line_feeds != 0
               ? from + __builtin_ctzll(line_feeds)
               : static_cast<char*>(std::memchr(from + looked_at, '\n',
                                                static_cast<std::size_t>(end - from) - looked_at));
}

// WantedDays::search_table of the three columns a search reads.
struct Avx2Tables {
    __m256i month_units;
    __m256i day_tens;
    __m256i day_units;
};

// 0xFF for each of the 32 lines that would have their month field at `fields`
// and the bytes after, that the tables rule out.
TEVO_AVX2_HELPER __m256i avx2_ruled_out(const char* fields, const Avx2Tables& tables) {
    const __m256i bits =
        _mm256_or_si256(_mm256_or_si256(avx2_digit_entries(fields + 1, tables.month_units),
                                        avx2_entries(fields + 2, tables.day_tens)),
                        avx2_digit_entries(fields + 3, tables.day_units));
    return _mm256_cmpeq_epi8(bits, _mm256_set1_epi8(static_cast<char>(WantedDays::ruled_out_by)));
}

// As take_lines_one_by_one, 64 bytes at a time: a bit for each line that
// begins among them, and a bit for each line that the bytes of its month's
// units and its day's columns rule out, as WantedDays::search_table says. The
// few lines left, those of the wanted days (and, for a wide search, of other
// days with the same digits), those whose fields are not plain digits and the
// rule lines, are looked at one by one, so that nearly every window takes no
// branch that depends on its bytes. Loads reach 67 bytes past a window's
// start: past `end` into the rest of the block or its margin, where no line is
// taken.
template <class Take>
__attribute__((target("avx2"))) bool take_lines_avx2(const WantedDays& days, char* begin, char* end,
                                                     Take& take) {
    constexpr std::size_t window = 64;
    constexpr std::size_t day_units_column = month_column + 3;
    static_assert(block_margin >= window + day_units_column, "a window's loads reach the margin");
    const Avx2Tables tables{avx2_table(days, WantedDays::units_of_month),
                            avx2_table(days, WantedDays::tens_of_day),
                            avx2_table(days, WantedDays::units_of_day)};
    std::uint64_t begins_next = 1; // `begin` begins a line
    // Where, counted from `begin`, the line feed lies that ended the last line
    // taken, when it lies past that line's window: take may overwrite it, so
    // that its window's own look would miss it.
    std::size_t taken_line_feed = SIZE_MAX;
    for (char* at = begin; at < end; at += window) {
        const std::size_t taken_within = taken_line_feed - static_cast<std::size_t>(at - begin);
        const std::uint64_t line_feeds =
            avx2_byte_bits(at, '\n') |
            (taken_within < window ? std::uint64_t{1} << taken_within : 0);
        const std::uint64_t begins = line_feeds << 1 | begins_next;
        begins_next = line_feeds >> (window - 1);
        // A rule line's digits are no fixed fields: it is never ruled out.
        const char* const fields = at + month_column;
        std::uint64_t left = begins & (~avx2_bits(avx2_ruled_out(fields, tables),
                                                  avx2_ruled_out(fields + 32, tables)) |
                                       avx2_byte_bits(at, '='));
        if (end - at < static_cast<std::ptrdiff_t>(window)) {
            left &= (std::uint64_t{1} << (end - at)) - 1;
        }
        for (; left != 0; left &= left - 1) {
            const int first = __builtin_ctzll(left); // [0, 63]
            char* const line = at + first;
            const std::uint64_t after = line_feeds >> first;
            char* const line_feed_at =
                after != 0 ? line + __builtin_ctzll(after) : avx2_line_feed_from(at + window, end);
            const auto length = static_cast<std::size_t>(line_feed_at - line);
            if (may_take(days, line, length)) {
                if (!take(line, length, true)) {
                    return false;
                }
                taken_line_feed = static_cast<std::size_t>(line_feed_at - begin);
            }
        }
    }
    return true;
}
#undef TEVO_AVX2_HELPER
#endif

// Calls take(line, length, true) for every line of [begin, end), each ended by
// a line feed, that may be taken; stops, returning false, when take does.
template <class Take> bool take_lines(const WantedDays& days, char* begin, char* end, Take& take) {
#if defined(TEVO_READER_AVX2)
    if (reader_has_avx2()) {
        return take_lines_avx2(days, begin, end, take);
    }
#endif
    return take_lines_one_by_one(days, begin, end, take);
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
        char* const own = pass.writable(line, length);
        if (count_found_line(days, kinds, own, length, line_feed, counted)) {
            sink.take(counted.event, counted.matches, counted.count);
        }
        return true;
    });
    return pass.error();
}
