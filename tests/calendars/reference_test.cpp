// The arithmetical calendars against independent references: Debian's
// python3-convertdate and the Emacs calendar, each run once for a whole table.
#include "calendars/coptic.h"
#include "calendars/islamic.h"
#include "calendars/iso_week.h"

#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using tevo_test::Failures;
using tevo_test::shell_quoted;

// The sweeps: convertdate over 1 January 1 to 31 December 3999, the Emacs calendar
// over 1 January 1600 to 31 December 2399; the sampled tests take every 997th day.
constexpr std::int32_t year_1 = 1721426;
// The year_ constants are the serial numbers of 1 January. This one and year_2400 lie one past the
// end of a sweep, so the tests pass them less 1.
constexpr std::int32_t year_4000 = 3182030;
constexpr std::int32_t year_1600 = 2305448;
constexpr std::int32_t year_2400 = 2597642;
constexpr std::int32_t sample_stride = 997;

std::string range_arguments(std::int32_t first, std::int32_t last, std::int32_t stride) {
    return std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(stride);
}

using Triple = std::array<std::int64_t, 3>;

// Widens the three 32-bit outputs to the 64-bit numbers of the reference tables, so that a whole
// date compares with one operator.
template <class Convert> Triple date_of(Convert convert, std::int32_t sdn) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    convert(sdn, &a, &b, &c);
    return {a, b, c};
}

// Pairs a converter with the name its failures are printed under. The converters share one
// signature, which lets compare treat a week date like a date of year, month and day.
struct Column {
    const char* calendar;
    void (*convert)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*);
};

// Each row holds the serial day number and then one date of three numbers for each
// column, in order.
void compare(const std::vector<std::vector<std::int64_t>>& table, std::size_t expected_rows,
             const std::vector<Column>& columns) {
    // A reference that stopped early would otherwise pass on the days it did print. The assertion
    // leaves compare at once, before a row is read.
    ASSERT_EQ(table.size(), expected_rows) << "the reference printed too few days";
    Failures failures;
    for (const auto& row : table) {
        // With four columns a row needs 1 + 3 * 4 = 13 numbers. A shorter one would be indexed
        // past its end below, so it is recorded as a failure and skipped.
        if (row.size() != 1 + 3 * columns.size()) {
            failures.add("a malformed row of ", row.size(), " numbers");
            continue;
        }
        const auto sdn = static_cast<std::int32_t>(row[0]);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Column i starts at 1 + 3 * i: the Ethiopian date, i = 2, is read from places 7, 8
            // and 9.
            const Triple want{row[1 + 3 * i], row[2 + 3 * i], row[3 + 3 * i]};
            const Triple got = date_of(columns[i].convert, sdn);
            if (got != want) {
                failures.add(sdn, " ", columns[i].calendar, ": ", got[0], "-", got[1], "-", got[2],
                             ", the reference says ", want[0], "-", want[1], "-", want[2]);
            }
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// Counts both ends, and the division drops a last step that would overshoot. From year_1 to
// year_4000 - 1 in steps of 997, 1460603 / 997 gives 1464, so 1465 rows.
std::size_t rows(std::int32_t first, std::int32_t last, std::int32_t stride) {
    return static_cast<std::size_t>((last - first) / stride + 1);
}

void against_convertdate(std::int32_t first, std::int32_t last, std::int32_t stride) {
    const auto table = tevo_test::reference_table(
        tevo_test::python_command("convertdate_table.py", range_arguments(first, last, stride)));
    // The order of the columns must be the order in which the script prints its dates, because
    // compare matches them by place and not by name.
    compare(table, rows(first, last, stride),
            {{"Islamic", SdnToIslamic},
             {"Coptic", SdnToCoptic},
             {"Ethiopian", SdnToEthiopian},
             {"ISO week", SdnToIsoWeek}});
}

void against_emacs(std::int32_t first, std::int32_t last, std::int32_t stride) {
    const auto table = tevo_test::emacs_table("emacs_table.el", first, last, stride);
    compare(table, rows(first, last, stride),
            {{"Islamic", SdnToIslamic},
             {"Coptic", SdnToCoptic},
             {"Ethiopian", SdnToEthiopian},
             {"ISO week", SdnToIsoWeek}});
}

TEST(ArithmeticReference, ConvertdateSampled) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("convertdate"), "python3-convertdate");
    against_convertdate(year_1, year_4000 - 1, sample_stride);
}

TEST(ArithmeticReference, ConvertdateWholeRange) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("convertdate"), "python3-convertdate");
    against_convertdate(year_1, year_4000 - 1, 1);
}

TEST(ArithmeticReference, EmacsSampled) {
    TEVO_REQUIRE_REFERENCE(tevo_test::emacs_present(), "emacs-nox");
    // The sample spans years 1 to 3999, wider than the day-by-day Emacs run below.
    against_emacs(year_1, year_4000 - 1, sample_stride);
}

TEST(ArithmeticReference, EmacsWholeRange) {
    TEVO_REQUIRE_REFERENCE(tevo_test::emacs_present(), "emacs-nox");
    // These 800 years are 292194 days, two full 400-year cycles of the Gregorian leap rule.
    against_emacs(year_1600, year_2400 - 1, 1);
}

} // namespace
