#include "library/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>

namespace {

// Jobs that hold their helper until they are let go.
struct Gate {
    std::atomic<std::size_t> entered{0};
    std::atomic<bool> open{false};
    std::atomic<std::size_t> done{0};
};

void held_job(void* argument) {
    auto& gate = *static_cast<Gate*>(argument);
    gate.entered.fetch_add(1);
    while (!gate.open.load()) {
        std::this_thread::yield();
    }
    gate.done.fetch_add(1);
}

// Every helper busy: the next job is refused, for its caller to do; once the
// jobs are waited for, the same helpers take as many again.
TEST(HelperThreads, BusyHelpersRefuseAJobAndAreReusedOnceFree) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Gate gate;
        HelperJobs jobs;
        std::size_t started = 0;
        while (started < most_helper_threads && jobs.run(held_job, &gate)) {
            ++started;
        }
        ASSERT_EQ(started, most_helper_threads);
        while (gate.entered.load() != started) {
            std::this_thread::yield();
        }
        EXPECT_FALSE(jobs.run(held_job, &gate));
        gate.open.store(true);
        jobs.wait();
        EXPECT_EQ(gate.done.load(), started);
    }
}

// A caller's wait covers its own jobs, not those of another caller.
TEST(HelperThreads, WaitCoversTheCallersJobsOnly) {
    Gate held, quick;
    quick.open.store(true);
    HelperJobs holding;
    ASSERT_TRUE(holding.run(held_job, &held));
    {
        HelperJobs others;
        ASSERT_TRUE(others.run(held_job, &quick));
        others.wait();
        EXPECT_EQ(quick.done.load(), 1u);
    }
    EXPECT_EQ(held.done.load(), 0u);
    held.open.store(true);
    holding.wait();
    EXPECT_EQ(held.done.load(), 1u);
}

} // namespace
