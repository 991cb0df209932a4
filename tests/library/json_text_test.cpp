/*
 * Checks how json_string() quotes a text and how iso_date() writes a date, each against a table of
 * exact results. Control characters come out as escapes, other valid UTF-8 passes unchanged, and
 * each octet of an invalid sequence becomes U+FFFD, which the expected strings spell EF BF BD. The
 * two tests share nothing and may run in any order.
 */
#include "library/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesAndRepairs) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a \"quote\" and \\", "\"a \\\"quote\\\" and \\\\\""},
        {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
        {"\x01\x1b\x1f\x7f", "\"\\u0001\\u001b\\u001f\\u007f\""},
        {"C1 \xc2\x9b", "\"C1 \\u009b\""},
        // The ends of the escaped ranges and the characters just past them.
        {"\x1f\x20\x7e\x7f", "\"\\u001f ~\\u007f\""},
        {"\xc2\x80", "\"\\u0080\""},
        {"\xc2\x9f", "\"\\u009f\""},
        {"\xc2\xa0\xc2\xa1", "\"\xc2\xa0\xc2\xa1\""},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82",
         "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82\""},
        // Not valid UTF-8: stray continuation, overlong forms, surrogates,
        // past U+10FFFF, a cut sequence, bytes that never occur.
        {"\x80", "\"\xef\xbf\xbd\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xe0\x80\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xe2\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xe2\x82x", "\"\xef\xbf\xbd\xef\xbf\xbdx\""},
        {"\xff\xfe", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json) << c.text;
    }
}

// The years given have no year 0 between -1 and 1, the years written do: -1 becomes 0000 and -44
// becomes -0043. From 10000 on a plus sign stands before the digits.
TEST(JsonString, IsoDatesWithAstronomicalYears) {
    const struct {
        std::int32_t year, month, day;
        const char* iso;
    } cases[] = {
        {2003, 6, 14, "2003-06-14"},   {1, 1, 1, "0001-01-01"},
        {-1, 12, 31, "0000-12-31"},    {-44, 3, 15, "-0043-03-15"},
        {-4713, 1, 1, "-4712-01-01"},  {9999, 12, 31, "9999-12-31"},
        {10000, 1, 1, "+10000-01-01"}, {1465072, 12, 31, "+1465072-12-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso_date(c.year, c.month, c.day), c.iso);
    }
}

} // namespace
