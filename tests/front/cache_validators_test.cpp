/*
 * Pins down how etag lists, HTTP dates and request methods are read, with malformed input beside
 * the accepted forms.
 */
#include "front/cache_validators.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CacheValidators, EtagListIsComparedWeakly) {
    const char* etag = "\"00ff\"";
    struct Case {
        const char* list;
        bool listed;
    };
    // A W/ prefix makes no difference, and stray commas and blanks are skipped; an unclosed quote
    // or text after the closing one makes the entry match nothing.
    const Case cases[] = {
        {"\"00ff\"", true},       {"W/\"00ff\"", true}, {"\"aa\", \"00ff\"", true}, {"*", true},
        {"\"00fe\"", false},      {"\"00ff", false},    {"W/\"00ff\"x", false},     {"", false},
        {" ,\t\"00ff\" ,", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(etag_listed(c.list, etag), c.listed) << c.list;
    }
}

TEST(CacheValidators, HttpDateReadsItsOneCurrentFormAndWritesIt) {
    std::time_t time = 0;
    ASSERT_TRUE(http_date("Sun, 06 Nov 1994 08:49:37 GMT", time));
    EXPECT_EQ(time, 784111777);
    char text[http_date_size];
    write_http_date(time, text);
    EXPECT_EQ(std::string(text), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The two obsolete HTTP date forms, an unknown month and trailing text are all refused.
    for (const char* other : {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
                              "Sun, 06 Xyz 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMTx"}) {
        EXPECT_FALSE(http_date(other, time)) << other;
    }
}

TEST(CacheValidators, OnlyReadingRequestsAreKept) {
    // A null method counts as reading, while the lower-case "get" does not, since method names are
    // case-sensitive.
    EXPECT_TRUE(reading_request(nullptr));
    EXPECT_TRUE(reading_request("GET"));
    EXPECT_TRUE(reading_request("HEAD"));
    EXPECT_FALSE(reading_request("POST"));
    EXPECT_FALSE(reading_request("get"));
}

} // namespace
