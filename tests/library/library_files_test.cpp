#include "library/event_library_fixture.h"

#include "capture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using LibraryFiles = EventLibraryTest;

TEST(FilenameMatches, AcceptsTheFourteenSuffixesInAnyCase) {
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"x.own", 1},  {"x.OWN", 1},       {"./lib/Birthdays.Jan", 1},
        {".own", 1},   {"family.all", 1},  {"BIRTHDAY.JAN", 1},
        {"a.feb", 1},  {"a.mar", 1},       {"a.apr", 1},
        {"a.may", 1},  {"a.jun", 1},       {"a.jul", 1},
        {"a.aug", 1},  {"a.Sep", 1},       {"a.oCt", 1},
        {"a.nov", 1},  {"a.dec", 1},       {"dir.own/x.all", 1},
        {"x.owns", 0}, {"x.own~", 0},      {"events.txt", 0},
        {"own", 0},    {"x.own/notes", 0}, {"x_own", 0},
        {"", 0},       {"x.ja", 0},        {"x.janu", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filename_matches(c.name), c.expected) << c.name;
    }
}

TEST_F(LibraryFiles, QueuesSortedMatchesOfEachCallInCallOrder) {
    std::filesystem::create_directory(folder / "second");
    for (const char* name :
         {"b.own", "a.all", "c.jan", "notes.txt", "second/z.dec", "second/y.OWN"}) {
        write_file(name, "");
    }
    const tevo_test::Captured output = tevo_test::capture_output([this] {
        library_file_add((folder / "second" / "*").c_str());
        library_file_add((folder / "*").c_str());
    });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    const std::string f = folder.string();
    const std::vector<std::string> expected = {f + "/second/y.OWN", f + "/second/z.dec",
                                               f + "/a.all", f + "/b.own", f + "/c.jan"};
    EXPECT_EQ(queued_names(), expected);
    EXPECT_EQ(libraries, 5);
}

TEST_F(LibraryFiles, PatternWithoutMatchesQueuesNothingSilently) {
    const tevo_test::Captured output = tevo_test::capture_output([this] {
        library_file_add((folder / "*.own").c_str());
        library_file_add((folder / "missing.own").c_str());
        library_file_add("");
    });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(libraries, 0);
}

TEST_F(LibraryFiles, NameWithoutSuffixIsDropped) {
    const std::string path = write_file("events.txt", "");
    library_file_add(path.c_str());
    EXPECT_TRUE(queued().empty());
}

TEST_F(LibraryFiles, SameFileTwiceIsQueuedTwice) {
    const std::string path = write_file("family.jun", "");
    library_file_add(path.c_str());
    library_file_add((folder / "*.jun").c_str());
    EXPECT_EQ(queued_names(), (std::vector<std::string>{path, path}));
    EXPECT_EQ(libraries, 2);
}

TEST_F(LibraryFiles, FolderWithSuffixIsQueued) {
    std::filesystem::create_directory(folder / "old.all");
    library_file_add((folder / "*").c_str());
    EXPECT_EQ(queued_names(), (std::vector<std::string>{(folder / "old.all").string()}));
}

TEST_F(LibraryFiles, QueueKeepsItsOwnCopyOfTheName) {
    std::string name = "kept.own";
    library_file_queue(name.c_str());
    name[0] = 'X';
    EXPECT_EQ(queued_names(), (std::vector<std::string>{"kept.own"}));
    EXPECT_EQ(libraries, 1);
}

TEST_F(LibraryFiles, ExistencePredicates) {
    const std::string file = write_file("a.own", "");
    const std::string missing = (folder / "missing").string();
    EXPECT_EQ(file_exists(file.c_str()), 1);
    EXPECT_EQ(resource_exists(file.c_str()), 1);
    EXPECT_EQ(file_exists(folder.c_str()), 0);
    EXPECT_EQ(resource_exists(folder.c_str()), 1);
    EXPECT_EQ(file_exists(missing.c_str()), 0);
    EXPECT_EQ(resource_exists(missing.c_str()), 0);
    EXPECT_EQ(file_exists("/dev/null"), 0);
    EXPECT_EQ(resource_exists("/dev/null"), 1);
}

} // namespace
