// Sweeps of a calendar conversion over a range of serial day numbers: every day
// must follow the date of the day before it, as the test's own rule for that
// calendar says, and the conversion back must lead to the number again.
#pragma once

#include "sweep.h"

#include <cstdint>
#include <ostream>

namespace tevo_test {

// A date of any calendar, in its own numbering.
struct Ymd {
    std::int32_t year, month, day;
    bool operator==(const Ymd&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Ymd& d) {
    return out << d.year << "-" << d.month << "-" << d.day;
}

// The day after `d` in a calendar whose month d.month has `length` days and whose
// year has `months` months, numbered from 1.
inline Ymd day_after(Ymd d, std::int32_t length, std::int32_t months) {
    if (++d.day > length) {
        d.day = 1;
        if (++d.month > months) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

// Checks the days first, first + stride, ... up to last (first > INT32_MIN):
// from(sdn) == next(from(sdn - 1)) and to(from(sdn)) == sdn. `from`, `to` and
// `next` must be safe to call from two threads.
template <class From, class To, class Next>
Failures sweep_days(std::int32_t first, std::int32_t last, std::int32_t stride, const From& from,
                    const To& to, const Next& next) {
    return sweep_in_two(first, last, [&](std::int32_t lo, std::int32_t hi, Failures& failures) {
        // Stride-aligned from `first`, so that the two halves together visit the same days
        // as one pass would.
        const std::int64_t offset = (std::int64_t{lo} - first) % stride;
        const std::int64_t start = offset == 0 ? lo : std::int64_t{lo} + stride - offset;
        // Day by day, the date of the day before is the one just converted.
        Ymd before{};
        for (std::int64_t sdn = start; sdn <= hi; sdn += stride) {
            const auto day = static_cast<std::int32_t>(sdn);
            const Ymd got = from(day);
            const Ymd expected = next(stride == 1 && sdn > start ? before : from(day - 1));
            const std::int32_t back = to(got);
            if (got != expected || back != day) {
                failures.add(day, ": ", got, " (expected ", expected, "), back ", back);
            }
            before = got;
        }
    });
}

} // namespace tevo_test
