// A time zone that TZ names and whose file holds zone data, but that the C
// library did not load, is an error; a name without a zone file keeps the C
// library's own fall-back.
#include "front/time_zone.h"
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string zone_folder = "/usr/share/zoneinfo";

std::string file_content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A zone folder of our own: a real zone, one cut short, one spoilt after its
// header, and a file that is no zone data at all.
class ZoneFolder : public testing::Test {
  protected:
    void SetUp() override {
        const std::string zone = file_content(zone_folder + "/Pacific/Kiritimati");
        ASSERT_GT(zone.size(), 100u) << "tzdata is needed";
        std::filesystem::create_directory(folder.path() + "/Pacific");
        tevo_test::write_file(folder.path() + "/Pacific/Kiritimati", zone);
        tevo_test::write_file(folder.path() + "/Short", zone.substr(0, 30));
        std::string spoilt = zone;
        spoilt.resize(60); // the counts promise more than there is
        tevo_test::write_file(folder.path() + "/Spoilt", spoilt);
        tevo_test::write_file(folder.path() + "/notes.tab", "# not a zone\n");
    }

    tevo_test::TempFolder folder;
};

TEST_F(ZoneFolder, LoadedWhenTheLocalTimeIsOneOfTheZone) {
    const struct {
        const char* tz; // null: TZ unset
        bool loaded;
    } cases[] = {
        {"Pacific/Kiritimati", true},
        {":Pacific/Kiritimati", true},
        {"Short", false},
        {"Spoilt", false},
        {"notes.tab", true},
        {"No/Such_Zone", true},
        {"CET-1CEST", true},
        {"", true},
        {nullptr, true},
        {"Pacific", true}, // a folder
    };
    const char* saved_tz = std::getenv("TZ");
    const std::string saved = saved_tz != nullptr ? saved_tz : "";
    setenv("TZDIR", folder.path().c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz != nullptr ? c.tz : "(unset)");
        if (c.tz != nullptr) {
            setenv("TZ", c.tz, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_NE(localtime_r(&now, &local), nullptr);
        EXPECT_EQ(time_zone_loaded(local), c.loaded);
    }
    // The same zone's file absolute, and our file with the zone data of another.
    setenv("TZ", (folder.path() + "/Pacific/Kiritimati").c_str(), 1);
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_TRUE(time_zone_loaded(local));
    setenv("TZ", "UTC", 1);
    tzset();
    localtime_r(&now, &local);
    tevo_test::write_file(folder.path() + "/UTC", file_content(zone_folder + "/Asia/Tokyo"));
    EXPECT_FALSE(time_zone_loaded(local));
    unsetenv("TZDIR");
    if (saved_tz != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(ZoneFolder, ZoneNotLoadedEndsTheRun) {
    const struct {
        const char* tz;
        int status;
        const char* err;
    } cases[] = {
        {"Pacific/Kiritimati", 0, ""},
        {"Spoilt", 1, "tevo: cannot load time zone `Spoilt`\n"},
        {"No/Such_Zone", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        tevo_test::RunOptions options;
        options.args = {"-f14062003", "-l"};
        options.env = {{"TZ", c.tz}, {"TZDIR", folder.path()}};
        const tevo_test::RunResult result = tevo_test::run_tevo(options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}

} // namespace
