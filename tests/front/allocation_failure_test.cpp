// Memory that runs out at any allocation of a run: the run prints the full
// report and succeeds, or it ends with exit status 1 and says why; never by a
// signal, and never with a changed report passed off as success.
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using tevo_test::RunOptions;
using tevo_test::RunResult;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

class AllocationFailure : public testing::Test {
  protected:
    void SetUp() override {
        if (sanitized) {
            GTEST_SKIP() << "the sanitizers' allocator cannot be replaced by a preloaded one";
        }
        // Two files, events of the day with continuation lines in both, and a
        // pattern, so that names, events, joins and the expansion all allocate.
        tevo_test::write_file(folder.path() + "/family.own",
                              "B06141929 Grandfather Otto\n"
                              "B06141929Cwho built the mill\n"
                              "S06142003 The new bridge opens, a long text to wrap in the report "
                              "so that its lines break\n"
                              "S0614    Cwith a second line\n"
                              "S0614    Cand a third\n");
        tevo_test::write_file(folder.path() + "/history.all", "S06151215 Magna Carta\n"
                                                              "S06141800 Battle of Marengo\n"
                                                              "B0614     <Ada> & friends\n"
                                                              "B0614    Cjoined\n");
    }

    RunResult run(const std::map<std::string, std::string>& env) const {
        RunOptions options;
        options.args = {"-f14062003", "family.own", "-lib:*.all"};
        options.env = env;
        options.env["LD_PRELOAD"] = TEVO_FAIL_ALLOC;
        options.cwd = folder.path();
        return tevo_test::run_tevo(options);
    }

    // The number of allocations a run makes when none fails.
    long allocations() const {
        const std::string count_file = folder.path() + "/count";
        run({{"TEVO_ALLOCATION_COUNT", count_file}});
        long count = 0;
        std::ifstream(count_file) >> count;
        return count;
    }

    void expect_full_report_or_failure(const RunResult& full, const RunResult& result) const {
        if (result.status == 0) {
            EXPECT_EQ(result.out, full.out);
            EXPECT_EQ(result.err, "");
            return;
        }
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_TRUE(result.err.find("tevo: ") != std::string::npos ||
                    result.err.find("error: ") != std::string::npos)
            << result.err;
    }

    tevo_test::TempFolder folder;
};

TEST_F(AllocationFailure, AnySingleAllocation) {
    const RunResult full = run({});
    ASSERT_EQ(full.status, 0);
    ASSERT_NE(full.out.find("with a second line and a third"), std::string::npos);
    const long count = allocations();
    ASSERT_GT(count, 10);
    int failed_runs = 0;
    for (long n = 1; n <= count + 1; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const RunResult result = run({{"TEVO_FAIL_ALLOCATION", std::to_string(n)}});
        expect_full_report_or_failure(full, result);
        failed_runs += result.status != 0;
    }
    EXPECT_GT(failed_runs, 0);
}

TEST_F(AllocationFailure, EveryAllocationFromOneOn) {
    const RunResult full = run({});
    const long count = allocations();
    for (long n = 1; n <= count + 1; ++n) {
        SCOPED_TRACE("allocations from " + std::to_string(n));
        expect_full_report_or_failure(full,
                                      run({{"TEVO_FAIL_ALLOCATIONS_FROM", std::to_string(n)}}));
    }
}

} // namespace
