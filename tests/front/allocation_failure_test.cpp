// Memory that runs out at any allocation of a run. Before the library stage the
// run ends through a "tevo: " message; once it has begun, no allocation failure
// ends it: the report is printed to its end (and the page closed), with exit
// status 1 and an "error: " message when something was lost. Never a signal, and
// never a changed report passed off as success.
#include "page_sections.h"
#include "run_tevo.h"
#include "sanitized.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tevo_test::page_without_cache_headers;
using tevo_test::RunOptions;
using tevo_test::RunResult;

using tevo_test::sanitized;

// Events of 14 June with continuation lines, so that names, events and joins all
// allocate.
constexpr const char* family =
    "B06141929 Grandfather Otto\n"
    "B06141929Cwho built the mill\n"
    "S06142003 The new bridge opens, a long text to wrap in the report so that its lines break\n"
    "S0614    Cwith a second line\n"
    "S0614    Cand a third\n";
constexpr const char* history = "S06151215 Magna Carta\n"
                                "S06141800 Battle of Marengo\n"
                                "B0614     <Ada> & friends\n"
                                "B0614    Cjoined\n";

// Enough events of one year and of many that the sort asks for its buffer.
std::string many_events() {
    std::string lines;
    for (int i = 0; i < 40; ++i) {
        lines += "S0614" + std::to_string(1900 + i % 7) + " event number " +
                 std::to_string((i * 17) % 40) + "\n";
    }
    return lines;
}

// A library that several threads read, the day's lines at its start, in its
// middle and at its end.
std::string large_library() {
    constexpr std::size_t size = std::size_t{5} << 20; // above the reader's threshold
    const std::string other_day = "S07011900 an event of another day, that fills the file\n";
    std::string lines = family;
    while (lines.size() < size / 2) {
        lines += other_day;
    }
    lines += history;
    while (lines.size() < size) {
        lines += other_day;
    }
    return lines + "S06141950 the last line\n";
}

// Enough events of the day that threads share their report, in ranges long
// enough to be lent to the pipe the report goes to.
std::string shared_report() {
    std::string lines;
    for (int i = 0; i < 5000; ++i) {
        lines += "S0614" + std::to_string(1000 + i % 1000) + " shared event " + std::to_string(i) +
                 " with a text long enough to fill its line of the report\n";
    }
    return lines;
}

struct Scenario {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files; // relative to the working folder
    // A value that begins with "{folder}" begins with the working folder's path.
    std::map<std::string, std::string> env;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// A folder of many small libraries, for losses that come many at a time.
std::vector<std::pair<std::string, std::string>> many_files() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 30; ++i) {
        files.emplace_back("lib/f" + std::to_string(i) + ".own",
                           "S06141900 event of file " + std::to_string(i) + "\n");
    }
    return files;
}

const Scenario scenarios[] = {
    {"names and a pattern",
     {"-f14062003", "family.own", "-lib:*.all"},
     {{"family.own", family}, {"history.all", history}},
     {}},
    // Nothing named: the fallback lists ./ and ./lib/.
    {"fallback", {"-f14062003"}, {{"family.own", family}, {"lib/history.all", history}}, {}},
    {"folder pattern", {"-f14062003", "-lib:lib/*"}, {{"lib/history.all", history}}, {}},
    {"sort", {"-f14062003", "many.own"}, {{"many.own", many_events()}}, {}},
    {"many files", {"-f14062003", "-lib:lib/*"}, many_files(), {}},
    {"large file", {"-f14062003", "large.own"}, {{"large.own", large_library()}}, {}},
    {"time zone",
     {"-f14062003", "family.own"},
     {{"family.own", family}},
     {{"TZ", "Pacific/Kiritimati"}}},
    // Rule lines: the kept dates of their days, the days of a span and the years
    // in their own calendars.
    {"rule lines",
     {"-f14062003", "+a1", "+y", "rules.own"},
     {{"rules.own", "=B hebrew 14 sivan 5750: Lea\n=R every sat: Market day\n"
                    "=S chinese 15 5: Chinese day\n=S full-moon: Full moon\n"
                    "=S 2nd sat jun since 1990: Fair\n"}},
     {}},
    // Labels of the days and notes of the ages, made while the report prints.
    {"days ahead and ages",
     {"-f14062003", "+a1", "+y", "family.own", "-lib:*.all"},
     {{"family.own", family}, {"history.all", history}},
     {}},
    // Dated by the query, so that the page's freshness time is the same in
    // every run.
    {"web page",
     {"-f14062003", "-lib:lib/*"},
     {{"lib/history.all", history}},
     {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"QUERY_STRING", "date=2003-06-14"}}},
    // Wildcards in a folder component: folders listed one after the other.
    {"folder wildcards",
     {"-f14062003", "-lib:l*/*.all", "-lib:*/f?.own"},
     {{"lib/history.all", history}, {"lib/f1.own", family}, {"old/f2.own", family}},
     {}},
    {"shared report", {"-f14062003", "shared.own"}, {{"shared.own", shared_report()}}, {}},
    // The personal folder, whose files are judged before they are read.
    {"personal folder",
     {"-f14062003"},
     {{"xdg/tevo/family.own", family}, {"xdg/tevo/history.all", history}},
     {{"XDG_DATA_HOME", "{folder}/xdg"}}},
};

class AllocationFailure : public testing::TestWithParam<Scenario> {
  protected:
    void SetUp() override {
        if (sanitized) {
            GTEST_SKIP() << "the sanitizers' allocator cannot be replaced by a preloaded one";
        }
        for (const auto& [name, content] : GetParam().files) {
            const std::filesystem::path path = std::filesystem::path(folder.path()) / name;
            std::filesystem::create_directories(path.parent_path());
            tevo_test::write_file(path.string(), content);
        }
        full = run({});
        ASSERT_EQ(full.status, 0) << full.err;
        ASSERT_EQ(full.err, "");
        // What the run prints before its library stage: all of a run without it
        // but the end of the report.
        RunOptions calendars_only = options({});
        calendars_only.args.push_back("-l");
        const std::string before_stage = report_part(tevo_test::run_tevo(calendars_only).out);
        ASSERT_TRUE(before_stage.ends_with(report_end()));
        calendar_report = before_stage.substr(0, before_stage.size() - report_end().size());
        ASSERT_TRUE(report_part(full.out).starts_with(calendar_report));
        const std::string count_file = folder.path() + "/count";
        run({{"TEVO_ALLOCATION_COUNT", count_file}});
        std::ifstream(count_file) >> count;
        ASSERT_GT(count, 10);
    }

    bool html() const { return GetParam().env.count("GATEWAY_INTERFACE") != 0; }

    std::string report_end() const {
        return html() ? "<p>That's all for today.</p>\n</main>\n</body>\n</html>\n"
                      : "\nThat's all for today.\n";
    }

    // The report as the run printed it; of a page, what follows its header and
    // the note of a failed run, which the page writer puts in front of the report.
    std::string report_part(const std::string& out) const {
        if (!html()) {
            return out;
        }
        const std::size_t body = out.find("\n\n");
        std::string page = body == std::string::npos ? out : out.substr(body + 2);
        const std::size_t note = page.find("<p class=\"error\" role=\"alert\">");
        if (note != std::string::npos) {
            page.erase(note, page.find("</p>\n", note) + 5 - note);
        }
        return page;
    }

    RunOptions options(const std::map<std::string, std::string>& failing) const {
        RunOptions run_options;
        run_options.args = GetParam().args;
        run_options.env = GetParam().env;
        for (auto& [name, value] : run_options.env) {
            if (value.starts_with("{folder}")) {
                value.replace(0, sizeof "{folder}" - 1, folder.path());
            }
        }
        run_options.env.insert(failing.begin(), failing.end());
        run_options.env["LD_PRELOAD"] = TEVO_FAIL_ALLOC;
        run_options.cwd = folder.path();
        return run_options;
    }

    RunResult run(const std::map<std::string, std::string>& failing) const {
        return tevo_test::run_tevo(options(failing));
    }

    void expect_rule_kept(const RunResult& result) const {
        if (result.status == 0) {
            EXPECT_EQ(page_without_cache_headers(result.out), page_without_cache_headers(full.out));
            EXPECT_EQ(result.err, "");
            return;
        }
        ASSERT_EQ(result.status, 1) << result.err;
        // One line for each kind of loss, however many there were.
        std::set<std::string> lines;
        std::istringstream messages(result.err);
        for (std::string line; std::getline(messages, line);) {
            EXPECT_TRUE(line.empty() || lines.insert(line).second) << result.err;
        }
        if (html()) {
            // A failed run's page is complete, and says so in its status.
            EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"))
                << result.out;
            EXPECT_TRUE(result.out.ends_with("</main>\n</body>\n</html>\n")) << result.out;
        }
        const std::string report = report_part(result.out);
        const bool stage_begun = report.compare(0, calendar_report.size(), calendar_report) == 0;
        if (stage_begun) {
            EXPECT_TRUE(report.ends_with(report_end())) << result.out;
            EXPECT_NE(result.err.find("error: "), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("tevo: "), std::string::npos) << result.err;
        } else {
            EXPECT_TRUE(result.err.starts_with("tevo: ")) << result.err;
            EXPECT_EQ(result.out.find("That's all for today."), std::string::npos);
        }
    }

    tevo_test::TempFolder folder;
    RunResult full;
    std::string calendar_report;
    long count = 0;
};

TEST_P(AllocationFailure, AnySingleAllocation) {
    int failed_runs = 0;
    for (long n = 1; n <= count + 1; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const RunResult result = run({{"TEVO_FAIL_ALLOCATION", std::to_string(n)}});
        expect_rule_kept(result);
        failed_runs += result.status != 0;
    }
    EXPECT_GT(failed_runs, 0);
}

TEST_P(AllocationFailure, EveryAllocationFromOneOn) {
    for (long n = 1; n <= count + 1; ++n) {
        SCOPED_TRACE("allocations from " + std::to_string(n));
        expect_rule_kept(run({{"TEVO_FAIL_ALLOCATIONS_FROM", std::to_string(n)}}));
    }
}

std::string scenario_name(const testing::TestParamInfo<Scenario>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// The JSON report is written once the events are collected: a run that fails
// before that writes nothing and ends through "tevo: "; one that fails after it
// writes the whole document, without the entries it had no memory for.
TEST(JsonReportUnderAllocationFailure, DocumentIsWholeOrAbsent) {
    if (sanitized) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be replaced by a preloaded one";
    }
    const tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/family.own", family);
    const std::string count_file = folder.path() + "/count";
    RunOptions options;
    options.args = {"-f14062003", "+j", "+y", "+a1", "family.own"};
    options.cwd = folder.path();
    options.env = {{"LD_PRELOAD", TEVO_FAIL_ALLOC}, {"TEVO_ALLOCATION_COUNT", count_file}};
    const RunResult full = tevo_test::run_tevo(options);
    ASSERT_EQ(full.status, 0);
    long count = 0;
    std::ifstream(count_file) >> count;
    options.env.erase("TEVO_ALLOCATION_COUNT");
    for (const char* mode : {"TEVO_FAIL_ALLOCATION", "TEVO_FAIL_ALLOCATIONS_FROM"}) {
        for (long n = 1; n <= count + 1; ++n) {
            SCOPED_TRACE(std::string(mode) + "=" + std::to_string(n));
            options.env.erase("TEVO_FAIL_ALLOCATION");
            options.env[mode] = std::to_string(n);
            const RunResult result = tevo_test::run_tevo(options);
            if (result.status == 0) {
                EXPECT_EQ(page_without_cache_headers(result.out),
                          page_without_cache_headers(full.out));
                continue;
            }
            ASSERT_EQ(result.status, 1);
            if (result.out.empty()) {
                EXPECT_TRUE(result.err.starts_with("tevo: ")) << result.err;
                continue;
            }
            EXPECT_TRUE(result.out.starts_with("{\"date\": ")) << result.out;
            EXPECT_TRUE(result.out.ends_with("]}\n")) << result.out;
            EXPECT_NE(result.err.find("error: "), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("tevo: "), std::string::npos) << result.err;
        }
    }
}

// An allocation that fails while the C library loads the zone makes it fall back
// to UTC without a word; the run must then end with the zone's error rather than
// show the day of another zone.
TEST(TimeZoneUnderAllocationFailure, ZoneNotLoadedIsAnError) {
    if (sanitized) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be replaced by a preloaded one";
    }
    const tevo_test::TempFolder folder;
    const std::string count_file = folder.path() + "/count";
    RunOptions options;
    options.args = {"-f14062003", "-l"};
    options.env = {{"TZ", "Pacific/Kiritimati"},
                   {"LD_PRELOAD", TEVO_FAIL_ALLOC},
                   {"TEVO_ALLOCATION_COUNT", count_file}};
    const RunResult full = tevo_test::run_tevo(options);
    ASSERT_EQ(full.status, 0);
    long count = 0;
    std::ifstream(count_file) >> count;
    options.env.erase("TEVO_ALLOCATION_COUNT");
    int zone_errors = 0;
    for (long n = 1; n <= count; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        options.env["TEVO_FAIL_ALLOCATION"] = std::to_string(n);
        const RunResult result = tevo_test::run_tevo(options);
        if (result.status == 0) {
            EXPECT_EQ(page_without_cache_headers(result.out), page_without_cache_headers(full.out));
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.starts_with("tevo: ")) << result.err;
        zone_errors += result.err == "tevo: cannot load time zone `Pacific/Kiritimati`\n";
    }
    EXPECT_GT(zone_errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, AllocationFailure, testing::ValuesIn(scenarios), scenario_name);

} // namespace
