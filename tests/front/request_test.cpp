// The query string of the gateway page, the days its links lead to, and the
// arguments a server makes of a search-string query.
#include "front/request.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One query text and the fields it must parse to. `date` is compared only when `dated` is set, so
// undated rows leave it empty.
struct Accepted {
    const char* text;
    bool dated;
    QueryDate date;
    bool ahead_given;
    std::int32_t ahead;
    bool ages;
};

TEST(QueryString, TakesWhatThePageOffers) {
    // The text counts years with a year 0 and QueryDate does not, so years before 1 shift by one:
    // 0000 becomes -1, -0043 becomes -44 and -4712 becomes -4713. Keys and values are both
    // percent-decoded, with hexadecimal digits in either case: %64ate is date. A bare "+" stays a
    // plus and is not read as a space, so +10000 and %2B10000 are written alike.
    const Accepted cases[] = {
        {nullptr, false, {}, false, 0, false},
        {"", false, {}, false, 0, false},
        {"date=2003-06-14", true, {2003, 6, 14}, false, 0, false},
        {"date=0000-01-01", true, {-1, 1, 1}, false, 0, false},
        {"date=-0043-03-15", true, {-44, 3, 15}, false, 0, false},
        {"date=-4712-01-01", true, {-4713, 1, 1}, false, 0, false},
        {"date=%2B1465072-12-31", true, {1465072, 12, 31}, false, 0, false},
        {"date=+10000-01-01", true, {10000, 1, 1}, false, 0, false},
        {"date=2004-02-29", true, {2004, 2, 29}, false, 0, false},
        {"%64ate=2003%2d06%2D14", true, {2003, 6, 14}, false, 0, false},
        {"ahead=0", false, {}, true, 0, false},
        {"ahead=366&ages", false, {}, true, 366, true},
        {"ages&date=1999-12-31&ahead=7", true, {1999, 12, 31}, true, 7, true},
        // What a form sends: an empty value for its box, a last "&" from a script.
        {"date=2003-06-14&ages=", true, {2003, 6, 14}, false, 0, true},
        {"date=2003-06-14&", true, {2003, 6, 14}, false, 0, false},
        {"ages&", false, {}, false, 0, true},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(null)" : c.text);
        const QueryParse parse = parse_query(c.text);
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(parse.query.dated, c.dated);
        if (c.dated) {
            EXPECT_EQ(parse.query.date.year, c.date.year);
            EXPECT_EQ(parse.query.date.month, c.date.month);
            EXPECT_EQ(parse.query.date.day, c.date.day);
        }
        // `ahead_given` is what tells ahead=0 from a query without the key, since `ahead` is 0 in
        // both.
        EXPECT_EQ(parse.query.ahead_given, c.ahead_given);
        EXPECT_EQ(parse.query.ahead, c.ahead);
        EXPECT_EQ(parse.query.ages, c.ages);
    }
}

TEST(QueryString, FormatChoosesTheBody) {
    // HTML is the default, so `format_given` alone tells an absent key from format=html.
    const struct {
        const char* text;
        bool given;
        Format format;
    } cases[] = {
        {"", false, Format::html},
        {"format=html", true, Format::html},
        {"date=2003-06-14&format=json&ahead=2", true, Format::json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QueryParse parse = parse_query(c.text);
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(parse.query.format_given, c.given);
        EXPECT_EQ(parse.query.format, c.format);
    }
}

// A refused query still says which format its refusal is written in.
TEST(QueryString, RefusalKeepsTheFormat) {
    // The format is found on either side of the faulty pair, so parsing cannot simply stop at the
    // first problem. A format that is refused does not count as given: in format=pdf&format=json
    // the second one is kept. With no usable format, the answer falls back to HTML.
    const struct {
        const char* text;
        bool given;
    } cases[] = {
        {"date=2003-02-29&format=json", true},
        {"format=json&ahead=x", true},
        {"fo%72mat=json&&", true},
        {"format=pdf&format=json", true},
        {"date=x", false},
        {"format=pdf&day=1", false},
        {"format&day=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QueryParse parse = parse_query(c.text);
        EXPECT_FALSE(parse.ok);
        EXPECT_EQ(parse.query.format_given, c.given);
        EXPECT_EQ(parse.query.format, c.given ? Format::json : Format::html);
        // A date that was refused, such as 2003-02-29, must not be left behind as if it had been
        // read.
        EXPECT_FALSE(parse.query.dated);
    }
}

TEST(QueryString, RefusesEverythingElseAndSaysWhy) {
    // This is 16 characters and then 256 more, 272 in all. The string has to outlive the table
    // below, which keeps only a pointer to its text.
    const std::string too_long = "date=2003-06-14&" + std::string(longest_query, 'x');
    // Dates fail in three ways: the wrong form, a day the calendar lacks, or a day out of range.
    // The range rows sit right at its ends: -4713-12-31 is the day before the first one accepted,
    // -4712-01-01. Seven digits of year are still well formed, eight are not. A key without "="
    // needs a value, while "ahead=" has an empty one, which is refused as a value. One "&" may end
    // a query after a pair, but an empty pair elsewhere is an error.
    const struct {
        const char* text;
        const char* problem; // words the message holds
    } cases[] = {
        {"date=2003-6-14", "malformed"},
        {"date=03-06-14", "malformed"},
        {"date=02003-06-14", "malformed"}, // not the form the page writes
        {"date=-00043-03-15", "malformed"},
        {"date=-0000-01-01", "malformed"}, // the year 0 has no sign
        {"date=+9999-01-01", "malformed"}, // "+" only past 9999
        {"date=10000-01-01", "malformed"},
        {"date=2003-06-14x", "malformed"},
        {"date=2003-13-01", "malformed"},
        {"date=2003-00-10", "malformed"},
        {"date=2003-06-00", "malformed"},
        {"date=2003-06-32", "malformed"},
        {"date=2003+06+14", "malformed"},
        {"date=2003-02-29", "There is no day 2003-02-29"},
        {"date=1900-02-29", "There is no day"},
        {"date=-4713-12-31", "outside the dates shown"},
        {"date=%2B1465073-01-01", "outside the dates shown"},
        {"date=%2B9999999-01-01", "outside the dates shown"},
        {"date=%2B99999999-01-01", "malformed"},
        {"date=", "malformed"},
        {"date", "needs a value"},
        {"ahead", "needs a value"},
        {"ahead=", "not ``"},
        {"ahead=367", "from 0 to 366"},
        {"ahead=1000", "from 0 to 366"},
        {"ahead=01", "not `01`"},
        {"ahead=-1", "not `-1`"},
        {"ahead=+1", "not `+1`"},
        {"ages=yes", "takes no value"},
        {"date=2003-06-14&date=2003-06-14", "given twice"},
        {"ages&ages", "given twice"},
        {"Date=2003-06-14", "The key `Date` is unknown"},
        {"=2003-06-14", "The key `` is unknown"},
        {"lib=/etc/passwd", "The key `lib` is unknown"},
        {"%2Bd", "The key `+d` is unknown"},
        {"&", "empty pair"},
        {"&&", "empty pair"},
        {"date=2003-06-14&&", "empty pair"},
        {"date=2003-06-14&ages&&", "empty pair"},
        {"&date=2003-06-14", "empty pair"},
        {"date=2003-06-14&&ages", "empty pair"},
        {"date=2003-06-1%", "two hexadecimal digits"},
        {"date=2003-06-1%4", "two hexadecimal digits"},
        {"da%zte=2003-06-14", "two hexadecimal digits"},
        {too_long.c_str(), "longer than 256 characters"},
        {"format=", "not ``"},
        {"format=HTML", "not `HTML`"},
        {"format=pdf", "The key `format` takes html, json"},
        {"format", "needs a value"},
        {"format=json&format=json", "given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QueryParse parse = parse_query(c.text);
        EXPECT_FALSE(parse.ok);
        // Only a part of the message is looked for, so the wording around it may change without
        // touching the table.
        EXPECT_NE(parse.problem.find(c.problem), std::string::npos) << parse.problem;
    }
}

// The longest query the page takes, and one byte more.
TEST(QueryString, LengthLimitIsExact) {
    // Each step adds three bytes, so 84 steps bring the 4 bytes of "ages" to 256 exactly. The
    // resize matters only if the limit changes to a length these steps overshoot.
    std::string query = "ages";
    while (query.size() < longest_query) {
        query.insert(0, "%61"); // "a", making an unknown key: the length is read first
    }
    query.resize(longest_query);
    // This query is refused all the same for its unknown key, so the test looks for the length
    // message and not at `ok`. The limit counts bytes as sent: decoded, the 256 bytes are only 88
    // characters.
    EXPECT_EQ(parse_query(query.c_str()).problem.find("longer"), std::string::npos);
    query += "s";
    EXPECT_NE(parse_query(query.c_str()).problem.find("longer"), std::string::npos);
}

TEST(QueryString, LinksReadBackAsTheirDay) {
    // `dated` stays false here, yet the links carry a date: query_text writes the day it is
    // handed, and takes only the other keys from the query.
    Query query;
    query.ahead_given = true;
    query.ahead = 3;
    query.ages = true;
    const QueryDate days[] = {{2003, 6, 14}, {-44, 3, 15},      {-1, 12, 31}, {1, 1, 1},
                              {10000, 1, 1}, {1465072, 12, 31}, {-4713, 1, 1}};
    // Each day is written and parsed again, so both directions of the year shift must agree: -44
    // goes out as -0043 and has to come back as -44.
    for (const QueryDate& day : days) {
        const std::string text = query_text(query, day);
        SCOPED_TRACE(text);
        const QueryParse parse = parse_query(text.c_str());
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(parse.query.date.year, day.year);
        EXPECT_EQ(parse.query.date.month, day.month);
        EXPECT_EQ(parse.query.date.day, day.day);
        EXPECT_EQ(parse.query.ahead, 3);
        EXPECT_TRUE(parse.query.ages);
    }
    // The keys come in a fixed order whatever the query held. Past the year 9999 the plus is
    // written as %2B, since a bare "+" in a query is often taken for a space.
    EXPECT_EQ(query_text(query, {2003, 6, 14}), "date=2003-06-14&ahead=3&ages");
    EXPECT_EQ(query_text(Query{}, {10000, 1, 1}), "date=%2B10000-01-01");
    // Without a date the text must not begin with "&", which the parser would refuse as an empty
    // pair.
    EXPECT_EQ(query_text_undated(query), "ahead=3&ages");
    EXPECT_EQ(query_text_undated(Query{}), "");
}

TEST(AdjacentDays, StepOverMonthsYearsAndTheMissingYearZero) {
    // Each row is stepped both ways from its middle day. The year after -1 is 1, so 31 December of
    // -1 and 1 January of 1 are neighbours, and 1 March steps back to the 28th or the 29th by the
    // leap year.
    const struct {
        QueryDate day, before, after;
    } cases[] = {
        {{2003, 6, 14}, {2003, 6, 13}, {2003, 6, 15}},
        {{2003, 3, 1}, {2003, 2, 28}, {2003, 3, 2}},
        {{2004, 3, 1}, {2004, 2, 29}, {2004, 3, 2}},
        {{2004, 2, 29}, {2004, 2, 28}, {2004, 3, 1}},
        {{2003, 12, 31}, {2003, 12, 30}, {2004, 1, 1}},
        {{2004, 1, 1}, {2003, 12, 31}, {2004, 1, 2}},
        {{1, 1, 1}, {-1, 12, 31}, {1, 1, 2}},
        {{-1, 12, 31}, {-1, 12, 30}, {1, 1, 1}},
        {{2003, 4, 30}, {2003, 4, 29}, {2003, 5, 1}},
    };
    for (const auto& c : cases) {
        QueryDate day{};
        // The neighbour comes back through the second argument, and the result says whether there
        // is one. The fatal assertion keeps a day that was not set from being compared.
        ASSERT_TRUE(previous_day(c.day, day));
        EXPECT_EQ(std::make_tuple(day.year, day.month, day.day),
                  std::make_tuple(c.before.year, c.before.month, c.before.day));
        ASSERT_TRUE(next_day(c.day, day));
        EXPECT_EQ(std::make_tuple(day.year, day.month, day.day),
                  std::make_tuple(c.after.year, c.after.month, c.after.day));
    }
    QueryDate day{};
    // At either end of the range one step is refused and the step back inside still works, so a
    // caller must check the result before it makes a link.
    EXPECT_FALSE(previous_day({-4713, 1, 1}, day));
    EXPECT_TRUE(next_day({-4713, 1, 1}, day));
    EXPECT_FALSE(next_day({1465072, 12, 31}, day));
    EXPECT_TRUE(previous_day({1465072, 12, 31}, day));
}

TEST(SearchStringQuery, ArgumentsTheServerMade) {
    // The query is split at "+" first and each word is decoded after that, so %2B gives a real
    // plus: "%2Bd+-v" is the words +d and -v. They must equal the last arguments, in order, and
    // `made` is then their count, otherwise 0. There is no partial count: with only -v handed
    // over, the result is 0. Arguments before the matching ones, such as web.own, are not counted.
    // A word may also match with a backslash before each character special to a shell, but just
    // one, and not before characters such as "!".
    const struct {
        const char* query;
        std::vector<const char*> arguments;
        int made;
    } cases[] = {
        {nullptr, {"a", "b", "c"}, 0},
        {"", {"a", "b", ""}, 0},
        {"date=2003-06-14", {"x", "date=2003-06-14"}, 0},
        {"a+b=c", {"x", "a", "b=c"}, 0}, // an "=" anywhere: no search-string query
        {"ages", {"-f14062003", "web.own", "ages"}, 1},
        {"%2Bd+-v", {"web.own", "+d", "-v"}, 2},
        {"%2Bd+-v", {"-v"}, 0},                // fewer arguments than words: none the server's
        {"a++b", {"x", "y", "a", "", "b"}, 3}, // an empty word is passed
        {"+", {"x", "", ""}, 2},
        {"a+", {"x", "a", ""}, 2},
        {"ages", {}, 0},
        // A wrapper that hands over no arguments keeps its own.
        {"ages", {"-f14062003", "web.own"}, 0},
        {"a+b", {"web.own", "+j"}, 0},
        {"ages", {"+j", "ages", "web.own"}, 0}, // only the last ones
        {"a+b", {"x", "b", "a"}, 0},            // in their order
        {"AGES", {"x", "ages"}, 0},             // exactly
        // Decoded as a server decodes them; Apache's escaped form too.
        {"%2Bj+a%20b", {"x", "+j", "a b"}, 2},
        {"%2bj", {"x", "+j"}, 1},
        {"%zz+100%", {"x", "%zz", "100%"}, 2}, // no escape: kept
        {"ab%00cd", {"x", "ab"}, 1},           // a NUL ends the argument
        {"%2F", {"x", "/"}, 1},
        {"x*y+a%3Bb+%22%27%5C", {"w", "x\\*y", "a\\;b", "\\\"\\'\\\\"}, 3},
        {"x*y+a%3Bb", {"w", "x*y", "a;b"}, 2},
        {"%28%29%5B%5D%7B%7D%3C%3E", {"w", "\\(\\)\\[\\]\\{\\}\\<\\>"}, 1},
        {"%21%23%2C%3A%40", {"w", "!#,:@"}, 1}, // nothing a shell reads there
        {"%21", {"w", "\\!"}, 0},
        {"x*y", {"w", "x\\\\*y"}, 0},
    };
    for (const auto& c : cases) {
        // The count alone bounds the list, as these vectors have no closing null pointer like that
        // of argv. For the row without arguments the count is 0 and the data pointer may be null.
        EXPECT_EQ(server_made_arguments(c.query, static_cast<int>(c.arguments.size()),
                                        c.arguments.data()),
                  c.made)
            << (c.query == nullptr ? "(null)" : c.query) << " " << c.arguments.size();
    }
}

} // namespace
