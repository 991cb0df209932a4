// Days a rule falls on against the days a reference gives: the days in one list
// and not the other, each told as a date.
#pragma once

#include "dates/civil.h"
#include "sweep.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace tevo_test {

using Sdns = std::vector<std::int32_t>;

// Adds to `failures` every day of `got` that `want` lacks and every day of `want`
// that `got` lacks, each after `what`.
inline void add_different_days(const std::string& what, Sdns got, Sdns want, Failures* failures) {
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    const auto tell = [&](const Sdns& from, const Sdns& without, const char* says) {
        Sdns only;
        std::set_difference(from.begin(), from.end(), without.begin(), without.end(),
                            std::back_inserter(only));
        for (const std::int32_t sdn : only) {
            const CivilDate date = civil_from_sdn(sdn);
            failures->add(what, says, date.year, "-", date.month, "-", date.day);
        }
    };
    tell(got, want, ": falls on a day the reference does not have, ");
    tell(want, got, ": misses ");
}

} // namespace tevo_test
