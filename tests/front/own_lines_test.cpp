/*
 * Checks the texts of three calendar lines straight from numbers, without running the program. The
 * weekday comes in as a number with 0 for Sunday, and the JDN gets a comma between each group of
 * three digits.
 */
#include "front/own_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportText, GreatUndergroundEmpireCountsFrom1027BothWays) {
    EXPECT_EQ(gue_report_text(6, 6, 14, 2003), "Star Day, Jam 14, 976");
    EXPECT_EQ(gue_report_text(0, 1, 1, 1027), "Sand Day, Estuary 1, 0");
    // The year is the distance from 1027, without a sign: 1027 - 1000 = 27.
    EXPECT_EQ(gue_report_text(1, 12, 31, 1000), "Mud Day, Dismembur 31, 27");
    EXPECT_EQ(gue_report_text(4, 2, 2, -1), "Birthday, Frobuary 2, 1028");
}

TEST(ReportText, GregorianEra) {
    EXPECT_EQ(gregorian_report_text(6, 6, 14, 2003), "Saturday, June 14, AD 2003");
    // Here -44 means 44 BC itself, with no year 0 in the count.
    EXPECT_EQ(gregorian_report_text(5, 3, 15, -44), "Friday, March 15, 44 BC");
    EXPECT_EQ(gregorian_report_text(1, 1, 1, 1), "Monday, January 1, AD 1");
}

TEST(ReportText, JdnShowsTheWholeSupportedRange) {
    EXPECT_EQ(jdn_report_text(2452805), "2,452,805");
    EXPECT_EQ(jdn_report_text(38), "38");
    EXPECT_EQ(jdn_report_text(10000000), "10,000,000");
    EXPECT_EQ(jdn_report_text(536827985), "536,827,985");
}

} // namespace
