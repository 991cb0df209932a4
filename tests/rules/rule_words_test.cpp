/*
 * Pins how words of a rule become numbers: a word that does not fit gives nullopt, so 0 and -1
 * remain real results.
 */
#include "rules/rule_words.h"

#include <gtest/gtest.h>

namespace {

TEST(RuleWords, SignedNumbersUpToTheirLimit) {
    EXPECT_EQ(signed_number("+9", 9), 9);
    EXPECT_EQ(signed_number("-999", 999), -999);
    EXPECT_EQ(signed_number("+10", 9), std::nullopt);
    // The sign is required, even for a number within the limit.
    EXPECT_EQ(signed_number("9", 9), std::nullopt);
    EXPECT_EQ(signed_number("+", 9), std::nullopt);
    EXPECT_EQ(signed_number("-1x", 9), std::nullopt);
}

TEST(RuleWords, OffsetsFromUtUpToFourteenHours) {
    EXPECT_EQ(utc_offset_minutes("8"), 480);
    EXPECT_EQ(utc_offset_minutes("5:30"), 330);
    EXPECT_EQ(utc_offset_minutes("14"), 840);
    // The limit holds for the total: 14 * 60 = 840 minutes passes, 841 does not.
    EXPECT_EQ(utc_offset_minutes("14:01"), std::nullopt);
    // Refused for its minutes alone, since 3 * 60 + 60 = 240 is far below 840.
    EXPECT_EQ(utc_offset_minutes("3:60"), std::nullopt);
    EXPECT_EQ(utc_offset_minutes("3:"), std::nullopt);
    EXPECT_EQ(utc_offset_minutes(""), std::nullopt);
}

TEST(RuleWords, NthAndSkyNames) {
    EXPECT_EQ(nth_by_name("1st"), 1);
    EXPECT_EQ(nth_by_name("5th"), 5);
    EXPECT_EQ(nth_by_name("last"), -1);
    EXPECT_EQ(nth_by_name("6th"), std::nullopt);
    EXPECT_EQ(sky_by_name("marchequinox"), 0);
    EXPECT_EQ(sky_by_name("decembersolstice"), 270);
    EXPECT_EQ(sky_by_name("solstice"), std::nullopt);
    EXPECT_EQ(quoted("fooday"), "`fooday`");
}

} // namespace
