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
// jobs are waited for, the same helpers take as many again, woken by one
// another.
TEST(HelperThreads, BusyHelpersRefuseAJobAndAreReusedOnceFree) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Gate gate;
        HelperJobs jobs;
        // Asked for one more than there are: those there are.
        const std::size_t started = jobs.run_on(most_helper_threads + 1, held_job, &gate);
        ASSERT_EQ(started, most_helper_threads);
        while (gate.entered.load() != started) {
            std::this_thread::yield();
        }
        EXPECT_EQ(jobs.run_on(1, held_job, &gate), 0u);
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
    ASSERT_EQ(holding.run_on(1, held_job, &held), 1u);
    {
        HelperJobs others;
        ASSERT_EQ(others.run_on(2, held_job, &quick), 2u);
        others.wait();
        EXPECT_EQ(quick.done.load(), 2u);
    }
    EXPECT_EQ(held.done.load(), 0u);
    held.open.store(true);
    holding.wait();
    EXPECT_EQ(held.done.load(), 1u);
}

} // namespace
