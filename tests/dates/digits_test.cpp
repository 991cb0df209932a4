/*
 * Checks the shape test and the value of digit runs against fixed cases, with near misses beside
 * the matches.
 */
#include "dates/digits.h"

#include <gtest/gtest.h>

namespace {

TEST(Digits, ShapeWantsDigitsWhereItHasDAndItsOwnCharactersElsewhere) {
    struct Case {
        std::string_view text;
        std::string_view shape;
        bool fits;
    };
    // A d in a shape stands for a digit, so the text "d" does not fit the shape "d".
    const Case cases[] = {
        {"2003-06-14", "dddd-dd-dd", true},
        {"2003-6-14", "dddd-dd-dd", false},
        {"2003/06/14", "dddd-dd-dd", false},
        {"--0614", "--dddd", true},
        {"06-1x", "dd-dd", false},
        {"", "", true},
        {"d", "d", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(has_shape(c.text, c.shape), c.fits) << c.text << " " << c.shape;
    }
}

TEST(Digits, ValueOfARunOfDigits) {
    EXPECT_EQ(digits_value(""), 0);
    EXPECT_EQ(digits_value("0614"), 614);
    EXPECT_EQ(digits_value("999999999"), 999'999'999);
    // Slash and colon are the ASCII neighbours of 0 and 9, so a bound off by one fails here.
    EXPECT_TRUE(is_digit('0') && is_digit('9') && !is_digit('/') && !is_digit(':'));
}

} // namespace
