// The iCalendar feed: its values escaped, its lines folded, its events named
// alike in every feed.
#include "library/ics_writer.h"

#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Semicolon, comma and backslash gain a backslash, and a line feed becomes a backslash and an n,
// since a real one would end the content line. Tab stays as it is. Other control characters become
// U+FFFD, one for each character, so the two octets C2 85 give a single one. In an invalid
// sequence each octet counts by itself: ED A0 80, a surrogate, gives three, while C3 before "("
// gives one and the bracket is kept.
TEST(IcsText, EscapesWhatTheFormatReads) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* text;
        std::string value;
    } cases[] = {
        {"", ""},
        {"Otto & Anna", "Otto & Anna"},
        {"a;b,c\\d", "a\\;b\\,c\\\\d"},
        {"line\nnext", "line\\nnext"},
        {"tab\there", "tab\there"},
        {"\x01\x1F\x7F", fffd + fffd + fffd},
        {"C1 \xC2\x85 \xC2\x9F \xC2\xA0", "C1 " + fffd + " " + fffd + " \xC2\xA0"},
        {"Dvo\xC5\x99\xC3\xA1k", "Dvo\xC5\x99\xC3\xA1k"},
        {"bad \xFF \xC3( \xED\xA0\x80", "bad " + fffd + " " + fffd + "( " + fffd + fffd + fffd},
        {"\xF0\x9F\x8E\x82 cake", "\xF0\x9F\x8E\x82 cake"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ics_text(c.text), c.value) << c.text;
    }
}

// Unfolding gives back the line; no line is longer than 75 octets and none
// splits a character.
TEST(IcsFolding, KeepsEveryLineWithinItsOctets) {
    const std::string two = "\xC5\x99";          // ř
    const std::string four = "\xF0\x9F\x8E\x82"; // a cake
    // The units are 1, 2, 4 and 8 octets long, so that the limit of 75 falls before, after and
    // inside characters of each size.
    for (const std::string& unit : {std::string("a"), two, four, "ab" + two + four}) {
        // This is the least length, not the exact one, because the line grows by whole units:
        // length 9 with the cake gives 8 + 4 = 12 octets. Up to 8 the line is the bare "SUMMARY:".
        for (std::size_t length = 0; length < 400; ++length) {
            std::string line = "SUMMARY:";
            while (line.size() < length) {
                line += unit;
            }
            const std::string folded = ics_folded(line);
            // This has to stop the test. Without a closing CRLF the search below would give npos,
            // and end + 2 would wrap round to 1, so that the loop might not end.
            ASSERT_TRUE(folded.ends_with("\r\n"));
            std::string unfolded;
            std::size_t start = 0;
            while (start < folded.size()) {
                const std::size_t end = folded.find("\r\n", start);
                const std::string part = folded.substr(start, end - start);
                // The part includes the space that begins a continuation line but not the CRLF, so
                // the space counts towards the 75 octets.
                EXPECT_LE(part.size(), 75u) << line;
                ASSERT_FALSE(part.empty());
                if (start == 0) {
                    unfolded = part;
                } else {
                    ASSERT_EQ(part[0], ' ') << line;
                    // Octets of the form 10xxxxxx continue a UTF-8 character. If ř were cut after
                    // C5, part[1] would be 99, and 99 & C0 is 80.
                    EXPECT_NE(static_cast<unsigned char>(part[1]) & 0xC0, 0x80) << line;
                    unfolded += part.substr(1);
                }
                start = end + 2;
            }
            EXPECT_EQ(unfolded, line);
        }
    }
}

// The first line holds 75 octets of the value, each later one only 74, as its leading space takes
// one. A line of exactly 75 is not folded, and 75 + 74 + 1 octets make three lines.
TEST(IcsFolding, FoldsAtTheSeventyFifthOctet) {
    const std::string line(75, 'x');
    EXPECT_EQ(ics_folded(line), line + "\r\n");
    EXPECT_EQ(ics_folded(line + "yz"), line + "\r\n yz\r\n");
    const std::string long_line(75 + 74 + 1, 'x');
    EXPECT_EQ(ics_folded(long_line),
              std::string(75, 'x') + "\r\n " + std::string(74, 'x') + "\r\n x\r\n");
}

} // namespace

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;

// The UIDs of the events of `date` in the feed of `arguments`, in order.
std::vector<std::string> uids_of(const std::vector<std::string>& arguments, const std::string& date,
                                 const std::string& folder) {
    RunOptions options;
    options.args = arguments;
    options.args.push_back("+ics");
    options.cwd = folder;
    const std::string out = run_tevo(options).out;
    std::vector<std::string> uids;
    // A UID begins with the date of its event, so searching for both together leaves out the
    // events of other days.
    for (std::size_t at = out.find("UID:" + date); at != std::string::npos;
         at = out.find("UID:" + date, at + 1)) {
        uids.push_back(out.substr(at + 4, out.find("\r\n", at) - at - 4));
    }
    return uids;
}

// The same event keeps its UID whichever day the feed begins on, and in every
// run; each event of a day has one of its own.
TEST(IcsFeed, UidsStayWithTheirEvent) {
    tevo_test::TempFolder folder;
    // Four events fall on 14 June and differ only in kind or year. The fifth, a day later, must
    // not be counted.
    tevo_test::write_file(folder.path() + "/a.own",
                          "B06141929 Otto\nB06141930 Otto\nS0614     Otto\nB0614     Otto\n"
                          "B06151929 Otto\n");
    const auto day = uids_of({"-f14062003", "a.own"}, "20030614", folder.path());
    ASSERT_EQ(day.size(), 4u);
    EXPECT_EQ(std::set<std::string>(day.begin(), day.end()).size(), 4u);
    EXPECT_EQ(uids_of({"-f14062003", "a.own"}, "20030614", folder.path()), day);
    EXPECT_EQ(uids_of({"-f10062003", "+a7", "a.own"}, "20030614", folder.path()), day);
    EXPECT_EQ(uids_of({"-f14062003", "+y", "a.own"}, "20030614", folder.path()), day);
    const auto next_year = uids_of({"-f14062004", "a.own"}, "20040614", folder.path());
    ASSERT_EQ(next_year.size(), 4u);
    // The first eight characters are the date, which differs from year to year. Without this check
    // two empty remainders would pass as equal below.
    EXPECT_NE(next_year[0].substr(8), "") << next_year[0];
    EXPECT_EQ(next_year[0].substr(8), day[0].substr(8)); // the same event, a year on
}

// The same line in two files is one event of the feed.
TEST(IcsFeed, SameEventOnce) {
    tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/a.own", "B06141929 Otto\n");
    tevo_test::write_file(folder.path() + "/b.own", "B06141929 Otto\n");
    EXPECT_EQ(uids_of({"-f14062003", "a.own", "b.own"}, "20030614", folder.path()).size(), 1u);
}

// The second case begins inside the range, but its one day ahead falls in the year 10000. A
// refused run leaves standard output empty instead of writing the start of a feed.
TEST(IcsFeed, YearsOutsideTheFeedAreRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-f3112-01"}, {"-f31129999", "+a1"}, {"-f1503-44"}}) {
        RunOptions options;
        options.args = args;
        options.args.insert(options.args.end(), {"-l", "+ics"});
        const auto result = run_tevo(options);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_EQ(result.err, "tevo: An iCalendar feed shows the years 1 to 9999 only\n");
    }
}

// Of "+j" and "+ics" the last decides.
TEST(IcsFeed, LastDocumentSwitchDecides) {
    // "-ics" takes back only "+ics": after "+j" the report remains JSON, while after "+ics" it is
    // plain text again, here beginning with the Gregorian line.
    const struct {
        std::vector<std::string> args;
        const char* begins;
    } cases[] = {
        {{"+ics"}, "BEGIN:VCALENDAR\r\n"}, {{"+j", "+ics"}, "BEGIN:VCALENDAR\r\n"},
        {{"+ics", "+j"}, "{\"date\""},     {{"+ics", "-ics"}, "Gregorian"},
        {{"+j", "-ics"}, "{\"date\""},     {{"+ICS"}, "BEGIN:VCALENDAR\r\n"},
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.args = {"-f14062003", "-l", "-c", "+cgr"};
        options.args.insert(options.args.end(), c.args.begin(), c.args.end());
        const auto result = run_tevo(options);
        EXPECT_TRUE(result.out.starts_with(c.begins)) << c.args.back() << ": " << result.out;
        EXPECT_EQ(result.status, 0);
    }
}

} // namespace
