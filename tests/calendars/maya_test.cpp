/*
 * Tests the Maya long count, tzolkin and haab computed from serial day numbers. The day count
 * wraps every 1,872,000 days (13 x 20 x 20 x 18 x 20) in both directions from the epoch, while the
 * tzolkin and haab run on regardless of that cycle. Tables pin known days and the 32-bit limits;
 * the last test gathers each day's positions with maya_day and compares them with next_day of the
 * day before.
 */
#include "calendars/maya.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t epoch_sdn = 584283;
constexpr std::int32_t first_sdn = 38;       // 1 January 4713 BC
constexpr std::int32_t last_sdn = 536827985; // 31 December 1,465,072

// Long count, tzolkin number and name index, haab month and day.
struct MayaDay {
    std::array<std::int32_t, 5> longcount;
    std::int32_t tzolkin13;
    std::int32_t tzolkin20;
    std::int32_t haab_month;
    std::int32_t haab_day;
    bool operator==(const MayaDay&) const = default;
};

MayaDay maya_day(std::int32_t sdn) {
    MayaDay d{};
    SdnToMayaLongcount(sdn, &d.longcount[0], &d.longcount[1], &d.longcount[2], &d.longcount[3],
                       &d.longcount[4]);
    d.tzolkin13 = SdnToTzolkin13(sdn);
    d.tzolkin20 = SdnToTzolkin20(sdn);
    SdnToHaab(sdn, &d.haab_month, &d.haab_day);
    return d;
}

// The day after `d`, place by place: kin and tun run to 19 and uinal to 17 before they
// carry; katun to 19; baktun from 13 through 1 to 12 and back to 13. The haab months 1 to
// 18 have 20 days, "Uayeb" (0) between Cumku and Pop has 5.
MayaDay next_day(MayaDay d) {
    // The leading 0 is a filler: the loop stops before the baktun, which follows its own rule.
    constexpr std::array<std::int32_t, 5> place_sizes{0, 20, 20, 18, 20};
    for (std::size_t place = 4; place > 0; --place) {
        if (++d.longcount[place] < place_sizes[place]) {
            break;
        }
        d.longcount[place] = 0;
        if (place == 1) {
            // 12.19.19.17.19 carries through all four lower places and takes the baktun from 12 to
            // 13; the next such carry takes 13 to 1, as 13 % 13 + 1 = 1.
            d.longcount[0] = d.longcount[0] % 13 + 1;
        }
    }
    d.tzolkin13 = d.tzolkin13 % 13 + 1;
    d.tzolkin20 = (d.tzolkin20 + 1) % 20;
    const std::int32_t month_length = d.haab_month == 0 ? 5 : 20;
    // Haab days count from 0, so 19 is the last of a full month. From 8 Cumku twelve days lead to
    // 0 Uayeb and five more to 0 Pop.
    if (++d.haab_day == month_length) {
        d.haab_day = 0;
        d.haab_month = (d.haab_month + 1) % 19;
    }
    return d;
}

TEST(Maya, DayCountContinuesBothWays) {
    struct Case {
        std::int32_t sdn;
        // The count stays within 0 to 1871999 before the epoch too: serial day 0 gives 1872000 -
        // 584283 = 1287717. The smallest 32-bit number lies further from the epoch than 32 signed
        // bits can hold, so its row also covers overflow in that subtraction.
        std::uint32_t days;
    };
    const Case cases[] = {
        {epoch_sdn, 0},
        {epoch_sdn + 1, 1},
        {epoch_sdn - 1, 1871999},
        {2456282, 1871999}, // 20 December 2012, the last day of the great cycle
        {2456283, 0},
        {0, 1287717},
        {std::numeric_limits<std::int32_t>::min(), 988069},
        {std::numeric_limits<std::int32_t>::max(), 1587364},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdnToMayaDays(c.sdn), c.days) << "sdn " << c.sdn;
    }
}

TEST(Maya, ReportText) {
    struct Case {
        std::int32_t sdn;
        const char* text;
    };
    const Case cases[] = {
        {epoch_sdn, "13.0.0.0.0, 4 Ahau, 8 Cumku"},
        {epoch_sdn - 1, "12.19.19.17.19, 3 Caunac, 7 Cumku"},
        {epoch_sdn + 1, "13.0.0.0.1, 5 Imix, 9 Cumku"},
        {epoch_sdn + 12, "13.0.0.0.12, 3 Eb, 0 Uayeb"},
        {epoch_sdn + 16, "13.0.0.0.16, 7 Cib, 4 Uayeb"},
        {epoch_sdn + 17, "13.0.0.0.17, 8 Caban, 0 Pop"},
        {epoch_sdn + 20, "13.0.0.1.0, 11 Ahau, 3 Pop"},
        {epoch_sdn + 260, "13.0.0.13.0, 4 Ahau, 3 Mac"},
        {661588, "13.10.14.13.5, 11 Chicchan, 13 Kankin"}, // 37 characters, the longest
        {2451545, "12.19.6.15.2, 11 Ik, 10 Kankin"},       // 1 January 2000
        {2456282, "12.19.19.17.19, 3 Caunac, 2 Kankin"},
        {2456283, "13.0.0.0.0, 4 Ahau, 3 Kankin"}, // the haab runs on past the great cycle
        {0, "8.18.16.17.17, 6 Caban, 5 Zotz"},
        {-5, "8.18.16.17.12, 1 Eb, 0 Zotz"},
        {first_sdn, "8.18.17.1.15, 5 Men, 3 Xul"},
        {last_sdn, "5.18.5.15.2, 11 Ik, 5 Muan"},
        {std::numeric_limits<std::int32_t>::min(), "6.17.4.11.9, 8 Muluc, 2 Yaxkin"},
        {std::numeric_limits<std::int32_t>::max(), "11.0.9.6.4, 3 Kan, 7 Pop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maya_report_text(c.sdn), c.text) << "sdn " << c.sdn;
    }
}

TEST(Maya, LongcountStrFitsTheLongestCount) {
    // The extra byte holds a mark that must survive, which shows that nothing is written past
    // MayaLongcountStrSize. Two digits in each place make the count as long as it gets.
    char buffer[MayaLongcountStrSize + 1];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(SdnToMayaLongcountStr(epoch_sdn - 1, buffer), buffer);
    EXPECT_STREQ(buffer, "12.19.19.17.19");
    EXPECT_EQ(buffer[MayaLongcountStrSize], 'x');
}

TEST(Maya, PositionsAdvanceByOneWholeRange) {
    MayaDay previous = maya_day(first_sdn);
    // Comparing neighbours alone would not notice a constant shift, so the first and last days are
    // pinned to absolute values.
    ASSERT_EQ(previous, (MayaDay{{8, 18, 17, 1, 15}, 5, 15, 6, 3}));
    std::int32_t failures = 0;
    for (std::int32_t sdn = first_sdn + 1; sdn <= last_sdn; ++sdn) {
        const MayaDay day = maya_day(sdn);
        // Each mismatch is counted, but only the first three are printed.
        if (!(day == next_day(previous)) && ++failures <= 3) {
            ADD_FAILURE() << "sdn " << sdn << ": " << maya_report_text(sdn) << " after "
                          << maya_report_text(sdn - 1);
        }
        previous = day;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(previous, (MayaDay{{5, 18, 5, 15, 2}, 11, 2, 15, 5}));
}

} // namespace
