/*
 * Tests how path patterns and file names become entries in the library queue, and which names are
 * refused on the way. The fixture tests build a small tree under `folder`, pass patterns to
 * `library_file_add` or `library_folder_add`, and compare `queued_names()` and the counter
 * `libraries` with what the tree should give. The queue grows with each call, so a test that
 * checks several rounds has to call `empty_queue()` between them. Where the output matters, the
 * calls run inside `capture_output`, which lets silence or exact warnings be checked as well. The
 * expansion itself is held against glob(3) as a reference.
 */
#include "library/event_library_fixture.h"

#include "capture.h"
#include "library/path_pattern.h"

#include <filesystem>
#include <glob.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using LibraryFiles = EventLibraryTest;

// The suffix has to end the whole path: "x.own/notes" fails although a folder in it carries one,
// and "dir.own/x.all" passes through its last component. Nothing need stand before the dot, so
// ".own" alone passes, but the dot itself is required, so "own" and "x_own" fail.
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
    // The deeper folder is added first on purpose. Sorting happens within one call only, so its
    // two paths stay ahead of "/a.all", which would come first if the whole queue were sorted.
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
    // Two matches from the first call and three from the second. The "*" of the second call also
    // meets "notes.txt" and the folder "second", which have no suffix and are not counted.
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

// The suffix filter also applies to a file that exists and is named outright, not only to the
// matches of a wildcard.
TEST_F(LibraryFiles, NameWithoutSuffixIsDropped) {
    const std::string path = write_file("events.txt", "");
    library_file_add(path.c_str());
    EXPECT_TRUE(queued().empty());
}

// Nothing removes duplicates, neither within the queue nor between a plain name and a pattern that
// leads to the same path.
TEST_F(LibraryFiles, SameFileTwiceIsQueuedTwice) {
    const std::string path = write_file("family.jun", "");
    library_file_add(path.c_str());
    library_file_add((folder / "*.jun").c_str());
    EXPECT_EQ(queued_names(), (std::vector<std::string>{path, path}));
    EXPECT_EQ(libraries, 2);
}

// On this route the filter looks at the name alone, so a folder passes if its name ends in a
// suffix. `library_folder_add` turns the same kind of entry away, as a later test shows.
TEST_F(LibraryFiles, FolderWithSuffixIsQueued) {
    std::filesystem::create_directory(folder / "old.all");
    library_file_add((folder / "*").c_str());
    EXPECT_EQ(queued_names(), (std::vector<std::string>{(folder / "old.all").string()}));
}

TEST_F(LibraryFiles, QueueKeepsItsOwnCopyOfTheName) {
    std::string name = "kept.own";
    library_file_queue(name.c_str());
    // Changes the caller's buffer in place. A queue that kept only the pointer would now give
    // "Xept.own".
    name[0] = 'X';
    EXPECT_EQ(queued_names(), (std::vector<std::string>{"kept.own"}));
    EXPECT_EQ(libraries, 1);
}

// The paths glob(3) gives for `pattern` that pass the suffix filter, in its order.
std::vector<std::string> globbed_library_files(const std::string& pattern) {
    std::vector<std::string> paths;
    // Zeroed so that `globfree` below has a valid structure to work on even when `glob` finds
    // nothing or fails.
    glob_t found{};
    // With no flags, glob sorts its matches, treats a backslash as an escape, skips folders it
    // can't read and reports a pattern without matches as an error, which here leaves the list
    // empty.
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            if (filename_matches(found.gl_pathv[i])) {
                paths.emplace_back(found.gl_pathv[i]);
            }
        }
    }
    globfree(&found);
    return paths;
}

// Patterns are expanded without glob(3), by the program's own listing of
// folders; they must give what glob gives, in its order, escapes, wildcards in
// folder components, dots, doubled slashes and all.
TEST_F(LibraryFiles, FolderListingExpandsAsGlobDoes) {
    std::filesystem::create_directories(folder / "lib" / "deep");
    // Sorted as whole paths: "a-b/" before "a/", though "a" is before "a-b".
    std::filesystem::create_directories(folder / "a" / "x.own");
    // The character '-' (45) comes before '/' (47), so "a-b/x.own" precedes "a/x.own". An
    // expansion that sorted folder names first and then the files in each would get this pair the
    // wrong way round.
    std::filesystem::create_directories(folder / "a-b");
    write_file("a-b/x.own", "");
    write_file("a/y.own", "");
    // A star that is really part of the name, so the escaped patterns below have something to
    // match literally.
    std::filesystem::create_directory(folder / "we*rd");
    std::filesystem::create_directory(folder / "locked");
    for (const char* name :
         {"b.own", "B.own", "a.all", "_x.jan", ".hidden.own", "a[b.own", "x1.own", "x2.all",
          "notes.txt", "lib/z.dec", "lib/Y.own", "lib/.dot.all", "lib/deep/d.own", "locked/l.own",
          "we*rd/w.own", "we*rd/*.all"}) {
        write_file(name, "");
    }
    std::filesystem::create_symlink("nowhere", folder / "dangling.own");
    std::filesystem::create_symlink("nowhere", folder / "lib" / "gone");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_exec);
    const std::string f = folder.string();
    const char* const patterns[] = {
        "*",
        "./*",
        "*.own",
        ".*",
        "lib/*",
        "./lib/*",
        "./lib/.*",
        "x?.*",
        "[ab].*",
        "[!a]*",
        "a[b.own",
        "a[b.*",
        "b.own",
        "dangling.own",
        "lib/z.dec",
        "missing/*",
        "missing.own",
        "locked/*",
        "locked/l.own",
        "lib/",
        "",
        "lib/*/d.own",
        "*/z.dec",
        "*/*.dec",
        "lib//*",
        "\\b.own",
        "dangling\\.own/*",
        "*/gone/*",
        "we\\*rd/*",
        "we\\*rd/w.own",
        "we\\*rd/\\*.all",
        "we\\*rd/\\w.*",
        "l\\ib/*",
        "lib/\\z.dec",
        "lib\\/*",
        "lib/*\\",
        // Wildcards in folder components.
        "*/*",
        "*/*/*",
        "l?b/*/*",
        "*/deep/*",
        "*/deep/d.own",
        "[a-z]*/*.own",
        ".*/*",
        ".*/z.dec",
        "*/.*",
        "*/",
        "*//*",
        "*/./*",
        "*/../*.own",
        "l*\\/*",
        "l*\\\\/*",
        "we\\*r?/*",
        "we*rd/\\**",
        "*/dangling.own",
        "locked/*/*",
        "*/*/../../*.own",
        "a*-*/*",
        "a*/*",
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative patterns are resolved against the working directory, so it has to be `folder`
    // during the loop. It belongs to the whole process and is put back afterwards.
    std::filesystem::current_path(folder);
    for (const std::string relative : patterns) {
        // Each pattern is tried as it stands and again behind the absolute folder, since the
        // results must keep the prefix as it was written.
        for (const std::string& pattern : {relative, f + "/" + relative}) {
            SCOPED_TRACE(pattern);
            library_file_add(pattern.c_str());
            EXPECT_EQ(queued_names(), globbed_library_files(pattern));
            empty_queue();
        }
    }
    std::filesystem::current_path(before);
    // Without read permission an ordinary user could not list the folder, and so could not clear
    // out its contents either.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

// A folder listed once serves every later expansion that lists it: the paths are
// those a listing of the folder itself gives, and a folder that could not be
// listed gives none.
TEST_F(LibraryFiles, FolderListedOnceServesTheExpansion) {
    std::filesystem::create_directories(folder / "lib");
    for (const char* name : {"b.own", "a.all", ".hidden.own", "notes.txt", "lib/z.dec"}) {
        write_file(name, "");
    }
    const std::string f = folder.string();
    // Each listing is made for a folder path with its closing slash, the same form as the
    // hand-made `gone` entry below.
    const std::vector<FolderNames> known = {list_folder(f + "/"), list_folder(f + "/lib/"),
                                            list_folder(f + "/missing/")};
    EXPECT_TRUE(known[0].listed);
    // The `listed` flag tells a folder that could not be read from one that is merely empty; both
    // have no names.
    EXPECT_FALSE(known[2].listed);
    EXPECT_TRUE(known[2].names.empty());
    for (const std::string relative : {"*", "*.own", ".*", "lib/*", "*/*", "missing/*", "b.own"}) {
        const std::string pattern = f + "/" + relative;
        SCOPED_TRACE(pattern);
        EXPECT_EQ(expand_path_pattern(pattern.c_str(), filename_matches, known),
                  expand_path_pattern(pattern.c_str(), filename_matches));
    }
    // The names are taken from the listing, not from the folder as it is now.
    const FolderNames gone{f + "/gone/", true, {".", "..", "x.own", ".h.own", "n.txt"}};
    // No such folder exists on disk. Of the five names, "*" passes over the three that begin with
    // a dot, and the filter drops "n.txt", which leaves "x.own".
    EXPECT_EQ(expand_path_pattern((f + "/gone/*").c_str(), filename_matches, {gone}),
              std::vector<std::string>{f + "/gone/x.own"});
}

// The site and personal folders: a file there is read only when none but root or
// the user can have put it there or changed it, and when it is not too large to
// read; each other is named in a warning. Named files and patterns of the
// command line are read as before.
TEST_F(LibraryFiles, FolderFilesAreReadOnlyWhenTrusted) {
    namespace fs = std::filesystem;
    const std::string f = folder.string();
    for (const char* name : {"safe", "open", "elsewhere"}) {
        fs::create_directory(folder / name);
    }
    // Modes are set with chmod because those given at creation are cut down by the umask, which
    // would make the test depend on who runs it.
    chmod((f + "/safe").c_str(), 0755);
    chmod((f + "/open").c_str(), 0777);
    chmod((f + "/elsewhere").c_str(), 0755);
    const struct {
        const char* name;
        mode_t mode;
    } files[] = {
        {"safe/good.own", 0644},    {"safe/shared.own", 0664},      {"safe/everyone.own", 0646},
        {"safe/exactly.own", 0600}, {"safe/sparse.own", 0644},      {"open/any.own", 0644},
        {"open/planted.own", 0644}, {"elsewhere/target.own", 0644},
    };
    // Write permission for the group (0664) or for others (0646) is enough to refuse a file. Both
    // files in "open" are 0644 and are refused for the folder's mode alone.
    for (const auto& file : files) {
        chmod(write_file(file.name, "").c_str(), file.mode);
    }
    // The limit is inclusive: a file of exactly `largest_folder_file` bytes is read, one byte more
    // is refused. Truncate sets the length without writing any data, so these big files cost next
    // to no disk space.
    ASSERT_EQ(truncate((f + "/safe/exactly.own").c_str(), largest_folder_file), 0);
    ASSERT_EQ(truncate((f + "/safe/sparse.own").c_str(), largest_folder_file + 1), 0);
    fs::create_directory(folder / "safe" / "old.all");
    fs::create_symlink("nowhere", folder / "safe" / "dangling.own");
    // Both links lie in the same folder and differ only in where they lead. The target's folder is
    // checked too, so this one is refused, while the next is queued under the link's own path.
    fs::create_symlink(folder / "open" / "planted.own", folder / "safe" / "to-open.own");
    fs::create_symlink(folder / "elsewhere" / "target.own", folder / "safe" / "to-elsewhere.own");
    const bool superuser = geteuid() == 0;
    // Giving a file to another user takes root's rights, so this case and its warning exist only
    // when the test runs as root.
    if (superuser) {
        constexpr uid_t someone_else = 12345;
        const std::string theirs = write_file("safe/theirs.own", "");
        ASSERT_EQ(chown(theirs.c_str(), someone_else, 0), 0);
    }

    const tevo_test::Captured guarded = tevo_test::capture_output([&] {
        library_folder_add((f + "/safe/*").c_str());
        library_folder_add((f + "/open/*").c_str());
    });
    EXPECT_EQ(queued_names(),
              (std::vector<std::string>{f + "/safe/exactly.own", f + "/safe/good.own",
                                        f + "/safe/to-elsewhere.own"}));
    const std::string others_write = "others than its owner may write to ";
    // Warnings follow the order of expansion: the sorted paths of the first folder, then those of
    // the second. The one for "theirs.own" therefore has to go in before "to-open.own".
    std::string warnings =
        "warning: `" + f + "/safe/dangling.own` not read: it leads to no file\n" + "warning: `" +
        f + "/safe/everyone.own` not read: " + others_write + "it\n" + "warning: `" + f +
        "/safe/old.all` not read: it is no regular file\n" + "warning: `" + f +
        "/safe/shared.own` not read: " + others_write + "it\n" + "warning: `" + f +
        "/safe/sparse.own` not read: it is larger than 64 MiB\n";
    if (superuser) {
        warnings +=
            "warning: `" + f + "/safe/theirs.own` not read: it belongs to neither root nor you\n";
    }
    warnings += "warning: `" + f + "/safe/to-open.own` not read: " + others_write + "its folder\n" +
                "warning: `" + f + "/open/any.own` not read: " + others_write + "its folder\n" +
                "warning: `" + f + "/open/planted.own` not read: " + others_write + "its folder\n";
    EXPECT_EQ(guarded.err, warnings);
    EXPECT_EQ(guarded.out, "");

    empty_queue();
    const tevo_test::Captured named = tevo_test::capture_output([&] {
        library_file_add((f + "/safe/*").c_str());
        library_file_add((f + "/open/*").c_str());
    });
    EXPECT_EQ(named.err, "");
    // Nine entries in "safe" and two in "open" make 11, and root's extra file makes 12. Even the
    // dangling link, the folder and the oversized file are queued here, without a warning.
    EXPECT_EQ(queued().size(), superuser ? 12U : 11U);
}

// `file_exists` accepts regular files only, while `resource_exists` accepts whatever is there. A
// folder and the device /dev/null show the difference.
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

// A file is the almanac's when its name, as queued, lies in the folder of the
// installed pattern or below it, and no ".." leads out of it again.
TEST(ShippedFiles, AreThoseInTheAlmanacsFolder) {
    const struct {
        const char* path;
        bool shipped;
    } cases[] = {
        {"/usr/share/tevo/lib/feasts.all", true},
        {"/usr/share/tevo/lib/countries/us.all", true},
        {"/usr/share/tevo/lib", false},
        {"/usr/share/tevo/library/x.own", false},
        {"/usr/share/tevo/lib/../../../home/a.own", false},
        {"/usr/share/tevo/lib/a/../../b.own", false},
        {"/usr/share/tevo/lib/..x.own", true},
        {"family.own", false},
    };
    // The folder is compared by whole components: "/usr/share/tevo/library/x.own" begins with the
    // same letters but lies outside. Likewise ".." counts only as a full component, so "..x.own"
    // is an ordinary name, while "lib/a/../../b.own" goes down one level and up two, and ends
    // outside.
    library_set_shipped_pattern("/usr/share/tevo/lib/*");
    for (const auto& c : cases) {
        EXPECT_EQ(library_file_shipped(c.path), c.shipped) << c.path;
    }
    // The pattern is kept between calls, so replacing it changes the answer for a path that
    // counted as shipped just above.
    library_set_shipped_pattern("");
    EXPECT_FALSE(library_file_shipped("/usr/share/tevo/lib/feasts.all"));
}
