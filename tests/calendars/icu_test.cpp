// The arithmetical and astronomical calendars against node's built-in ICU
// (Intl.DateTimeFormat), every day of the years 1900 to 2100. The Chinese
// calendar, whose months ICU and we may begin a day apart, is held to it in
// chinese_test.cpp.
#include "calendars/coptic.h"
#include "calendars/islamic.h"
#include "calendars/jewish.h"
#include "calendars/persian.h"

#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using tevo_test::Failures;

constexpr std::int32_t year_1900 = 2415021;
constexpr std::int32_t year_2101 = 2488070;
constexpr std::int32_t sample_stride = 97;

using Convert = void (*)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*);

// Each row "sdn year month day" of ICU's `calendar` against ours of the day
// `offset` days after.
void against_icu(const std::string& calendar, Convert convert, std::int32_t stride,
                 std::int32_t offset = 0) {
    const auto table = tevo_test::icu_table(calendar, year_1900, year_2101 - 1, stride);
    TEVO_REQUIRE_REFERENCE(!table.empty(), "node with ICU's " + calendar + " calendar");
    ASSERT_EQ(table.size(), static_cast<std::size_t>((year_2101 - 1 - year_1900) / stride + 1));
    Failures failures;
    for (const auto& row : table) {
        std::array<std::int32_t, 3> ours{};
        convert(static_cast<std::int32_t>(row.at(0)) + offset, &ours[0], &ours[1], &ours[2]);
        if (ours[0] != row.at(1) || ours[1] != row.at(2) || ours[2] != row.at(3)) {
            failures.add(row[0], ": ours ", ours[0], "-", ours[1], "-", ours[2], ", ICU ", row[1],
                         "-", row[2], "-", row[3]);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

struct IcuCase {
    const char* calendar;
    Convert convert;
    std::int32_t offset;
};

// The Islamic line is the tabular calendar of the civil epoch, Friday 16 July 622
// (Julian): ICU's islamic-civil. ICU's islamic-tbla counts from the day before,
// the astronomical epoch, so that its date of a day is ours of the day after.
constexpr IcuCase icu_cases[] = {
    {"persian", SdnToPersian, 0},      {"islamic-civil", SdnToIslamic, 0},
    {"islamic-tbla", SdnToIslamic, 1}, {"coptic", SdnToCoptic, 0},
    {"ethiopic", SdnToEthiopian, 0},   {"hebrew", SdnToJewish, 0},
};

TEST(IcuReference, CalendarsSampled) {
    for (const IcuCase& c : icu_cases) {
        SCOPED_TRACE(c.calendar);
        against_icu(c.calendar, c.convert, sample_stride, c.offset);
    }
}

TEST(IcuReference, CalendarsWholeRange) {
    for (const IcuCase& c : icu_cases) {
        SCOPED_TRACE(c.calendar);
        against_icu(c.calendar, c.convert, 1, c.offset);
    }
}

} // namespace
