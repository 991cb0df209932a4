// The Sun line's place: TEVO_PLACE and the zone tables, read as such and end to
// end on the built program.
#include "front/place.h"

#include "run_tevo.h"
#include "temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

// An empty result ends this helper at the fatal assertion, so the dereferences are reached only
// with a value. A calling loop still goes on to its next row.
void expect_place(const std::optional<Place>& got, double latitude, double longitude,
                  const std::string& what) {
    ASSERT_NE(got, std::nullopt) << what;
    EXPECT_NEAR(got->latitude, latitude, 1e-9) << what;
    EXPECT_NEAR(got->longitude, longitude, 1e-9) << what;
}

TEST(Place, Coordinates) {
    // Blanks around a number, a leading plus, the limits 90 and 180 themselves and a point with
    // digits on one side only are all taken: "1.,.5" is 1 and 0.5.
    const struct {
        const char* text;
        double latitude, longitude;
    } good[] = {
        {"48.21,16.37", 48.21, 16.37},
        {" -33.87 , 151.21 ", -33.87, 151.21},
        {"+90,-180", 90, -180},
        {"-90,180", -90, 180},
        {"0,0", 0, 0},
        {"1.,.5", 1, 0.5},
    };
    for (const auto& c : good) {
        expect_place(place_from_coordinates(c.text), c.latitude, c.longitude, c.text);
    }
    // Some of these, such as "1e1", "nan" and "inf", are numbers to strtod, so a parser resting on
    // it alone would fail here. "90.01" and "180.5" lie just past the limits.
    const char* const bad[] = {"",
                               "48.21",
                               "48.21,",
                               ",16.37",
                               "90.01,0",
                               "0,180.5",
                               "1e1,0",
                               "nan,0",
                               "inf,0",
                               "4 8,0",
                               "48.2.1,0",
                               "1,2,3",
                               "+-1,0",
                               ".,0",
                               "Europe/Vienna",
                               "48,21;16,37",
                               "999999999999999999999999,0"};
    for (const char* text : bad) {
        EXPECT_EQ(place_from_coordinates(text), std::nullopt) << text;
    }
}

// Fields are parted by tabs, and the second joins latitude and longitude: +4813+01620 is 48
// degrees 13 minutes north, 16 degrees 20 minutes east. The Bad rows have 99 degrees of latitude,
// a longitude one digit short, 60 minutes and no first sign. The last row lacks its line feed on
// purpose.
const std::string zone_table = "# a comment\tline\n"
                               "AT\t+4813+01620\tEurope/Vienna\n"
                               "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                               "XX\t+9900+00000\tBad/Latitude\n"
                               "XX\t+4813+0162\tBad/Short\n"
                               "XX\t+4860+01620\tBad/Minutes\n"
                               "XX\t4813+01620\tBad/Sign\n"
                               "XX\n"
                               "\n"
                               "NZ\t-3652+17446\tPacific/Auckland";

TEST(Place, ZoneTable) {
    expect_place(place_in_zone_table(zone_table, "Europe/Vienna"), 48 + 13 / 60.0, 16 + 20 / 60.0,
                 "Vienna");
    // -0740023 is 74 degrees, 0 minutes, 23 seconds west. The sign covers the whole sum, so
    // minutes and seconds add to the size of a negative value.
    expect_place(place_in_zone_table(zone_table, "America/New_York"), 40 + 42 / 60.0 + 51 / 3600.0,
                 -(74 + 0 / 60.0 + 23 / 3600.0), "New York");
    expect_place(place_in_zone_table(zone_table, "Pacific/Auckland"), -(36 + 52 / 60.0),
                 174 + 46 / 60.0, "Auckland, the last line without its line feed");
    // Besides the malformed rows, a country code, the beginning of a zone's name and an empty name
    // must find nothing: the name has to match the whole third field.
    for (const char* zone : {"Bad/Latitude", "Bad/Short", "Bad/Minutes", "Bad/Sign", "XX", "Europe",
                             "Europe/Vienn", "", "AT"}) {
        EXPECT_EQ(place_in_zone_table(zone_table, zone), std::nullopt) << zone;
    }
}

// The program with a zone folder of its own: the Sun line alone, for 14 June 2003.
RunResult run_sun(const std::map<std::string, std::string>& env,
                  const std::vector<std::string>& more = {}) {
    RunOptions options;
    options.args = {"-f14062003", "-c", "+cr", "-l"};
    options.args.insert(options.args.end(), more.begin(), more.end());
    options.env = env;
    return run_tevo(options);
}

// From 04:54 to 20:56 is 16 h 2 min. The table's Vienna lies about 0.04 degrees west of 16.37,
// some nine seconds of the Sun's course, and the same line is expected for both.
const std::string vienna_line =
    "Sun            sunrise 04:54, sunset 20:56 CEST, 16 h 2 min of daylight\n";
const std::string closing = "\nThat's all for today.\n";

const char* const vienna_file = "/usr/share/zoneinfo/Europe/Vienna";

// GoogleTest builds a new fixture for each test, so a test may replace the table in its folder
// without touching another's.
class PlaceRun : public testing::Test {
  protected:
    void SetUp() override {
        tevo_test::write_file(folder.path() + "/zone1970.tab", zone_table + "\n");
        std::filesystem::create_directory(folder.path() + "/Europe");
        // copy_file throws when its source is missing. Without the system's file the folder still
        // gets its table, and the link below dangles.
        if (std::filesystem::exists(vienna_file)) {
            std::filesystem::copy_file(vienna_file, folder.path() + "/Europe/Vienna");
        }
        // The target is relative to the link's own folder, so Europe/Alias leads to Europe/Vienna.
        // No table row names Alias: its place can only come through the file it links to.
        std::filesystem::create_symlink("Vienna", folder.path() + "/Europe/Alias");
    }
    tevo_test::TempFolder folder;
};

TEST_F(PlaceRun, FromTevoPlaceOrTheZone) {
    // The expected times are in CEST, which the program cannot work out without Vienna's zone
    // file.
    if (!std::filesystem::exists(vienna_file)) {
        GTEST_SKIP() << "no time zone database";
    }
    const std::string dir = folder.path();
    // The whole output is compared, so a row without a Sun line expects the closing alone. In the
    // Auckland row TEVO_PLACE sets the place while TZ still sets the clock: 21:31 to 07:11 runs
    // past midnight and makes 9 h 40 min.
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        std::string out;
    } cases[] = {
        {"coordinates",
         {{"TZ", "Europe/Vienna"}, {"TEVO_PLACE", "48.21,16.37"}},
         vienna_line + closing},
        {"TZ's zone", {{"TZ", "Europe/Vienna"}, {"TZDIR", dir}}, vienna_line + closing},
        {"TZ with a colon", {{"TZ", ":Europe/Vienna"}, {"TZDIR", dir}}, vienna_line + closing},
        {"TZ as a path into the folder",
         {{"TZ", dir + "/Europe/Vienna"}, {"TZDIR", dir}},
         vienna_line + closing},
        {"a zone linking to a listed one's file",
         {{"TZ", "Europe/Alias"}, {"TZDIR", dir}},
         vienna_line + closing},
        // The course of the Sun whose transit is nearest noon in Vienna: its sunrise
        // the evening before there.
        {"a zone name in TEVO_PLACE",
         {{"TZ", "Europe/Vienna"}, {"TEVO_PLACE", "Pacific/Auckland"}, {"TZDIR", dir}},
         "Sun            sunrise 21:31, sunset 07:11 CEST, 9 h 40 min of daylight\n" + closing},
        {"a zone the tables do not list", {{"TZ", "UTC"}}, closing},
    };
    for (const auto& c : cases) {
        const RunResult result = run_sun(c.env);
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, "") << c.what;
        EXPECT_EQ(result.status, 0) << c.what;
    }
}

TEST_F(PlaceRun, BadTevoPlaceWarnsOnceAndTheRunGoesOn) {
    // A latitude out of range, an unlisted zone, a wrong separator, and a zone whose row is there
    // but cannot be read as a place.
    for (const char* bad : {"91,0", "Nowhere/Town", "48.21;16.37", "Bad/Latitude"}) {
        RunOptions options;
        options.args = {"-f14062003", "+call", "-l"};
        options.env = {{"TZ", "Europe/Vienna"}, {"TEVO_PLACE", bad}, {"TZDIR", folder.path()}};
        const RunResult result = run_tevo(options);
        // Equality with the whole error output, not a search in it, is what proves that the
        // warning comes once.
        EXPECT_EQ(result.err, std::string("warning: TEVO_PLACE `") + bad +
                                  "` is neither LAT,LON in degrees nor a listed time zone: no "
                                  "Sun line\n");
        EXPECT_EQ(result.status, 0);
        // The leading line feed ties the search to the start of a line. The Shire line and the
        // closing show that the rest of the output is still written.
        EXPECT_EQ(result.out.find("\nSun "), std::string::npos) << bad;
        EXPECT_NE(result.out.find("\nShire "), std::string::npos) << bad;
        EXPECT_NE(result.out.find(closing), std::string::npos) << bad;
    }
}

TEST_F(PlaceRun, NoPlaceIsTracedUnderDebug) {
    const std::string dir = folder.path();
    // Two reasons are told apart: a table was read but lacks the zone, or the folder has no
    // readable table.
    const struct {
        std::map<std::string, std::string> env;
        std::string trace;
    } cases[] = {
        {{{"TZ", "Etc/Nowhere"}, {"TZDIR", dir}},
         "debug: no Sun line: the zone `Etc/Nowhere` is not listed in " + dir +
             "/zone1970.tab or zone.tab\n"},
        {{{"TZ", "Europe/Vienna"}, {"TZDIR", dir + "/missing"}},
         "debug: no Sun line: no zone1970.tab or zone.tab can be read in " + dir + "/missing\n"},
    };
    for (const auto& c : cases) {
        // Without +d the missing Sun line goes unmentioned on both streams; with it the reason
        // appears on standard output.
        const RunResult quiet = run_sun(c.env);
        EXPECT_EQ(quiet.out, closing);
        EXPECT_EQ(quiet.err, "");
        const RunResult traced = run_sun(c.env, {"+d"});
        EXPECT_NE(traced.out.find(c.trace), std::string::npos) << traced.out;
        EXPECT_EQ(traced.out.find("\nSun "), std::string::npos);
    }
}

// A zone table that is a folder, a FIFO with no writer or a file too large to
// be one is no zone table: the run neither waits nor fails.
TEST_F(PlaceRun, OddZoneTablesAreNoTables) {
    const std::string table = folder.path() + "/zone1970.tab";
    // TEVO_PLACE is not set here, so the Sun line depends on the table, and a bare closing shows
    // that none was accepted.
    const auto run = [&] { return run_sun({{"TZ", "Europe/Vienna"}, {"TZDIR", folder.path()}}); };
    std::filesystem::remove(table);
    std::filesystem::create_directory(table);
    EXPECT_EQ(run().out, closing);
    std::filesystem::remove(table);
    // A plain open of a FIFO for reading blocks until a writer comes, so a program that opened the
    // table that way would hang here.
    ASSERT_EQ(mkfifo(table.c_str(), 0600), 0);
    EXPECT_EQ(run().out, closing);
    std::filesystem::remove(table);
    // 2 << 20 is 2097152 bytes, all one comment line without an end.
    tevo_test::write_file(table, std::string(2 << 20, '#'));
    EXPECT_EQ(run().out, closing);
    std::filesystem::remove(table);
    // The explicit length carries the bytes past the NUL, where a string made from the bare
    // literal would stop. Only a normal exit is asked for.
    tevo_test::write_file(table, std::string("AT\t+4813+01620\tEurope/Vienna\0\xff\n", 30));
    EXPECT_EQ(run().status, 0);
}

} // namespace
