#include "library/helper_threads.h"

#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// The helpers and the jobs they run. A helper sleeps on its own state and is
// woken by it alone, so that handing out a job costs the caller one wake-up and
// no wait for a lock a helper holds; the lock only keeps two callers from
// taking the same free helper.
class HelperPool {
  public:
    HelperPool() = default;
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;
    // At the program's end no job runs: each helper waits for one and is told to
    // stop instead.
    ~HelperPool() {
        for (std::size_t i = 0; i < started_; ++i) {
            Helper& helper = helpers_[i];
            for (int state = helper.state.load(); state != free; state = helper.state.load()) {
                helper.state.wait(state);
            }
            helper.state.store(stopping);
            helper.state.notify_one();
            helper.thread.join();
        }
    }

    bool run(HelperJobs& jobs, HelperJobs::Job job, void* argument) {
        std::lock_guard<std::mutex> hold(lock_);
        Helper* helper = free_helper();
        if (helper == nullptr) {
            return false;
        }
        helper->work = {job, argument, &jobs};
        jobs.running_.fetch_add(1, std::memory_order_relaxed);
        if (helper->thread.joinable()) {
            helper->state.store(busy, std::memory_order_release);
            helper->state.notify_one();
            return true;
        }
        helper->state.store(busy, std::memory_order_release);
        try {
            helper->thread = std::thread(&HelperPool::serve, this, helper);
        } catch (const std::system_error&) {
            return unstarted(jobs, *helper);
        } catch (const std::bad_alloc&) {
            return unstarted(jobs, *helper);
        }
        ++started_;
        return true;
    }

    void wait(HelperJobs& jobs) {
        for (;;) {
            const unsigned seen = finished_.load(std::memory_order_acquire);
            if (jobs.running_.load(std::memory_order_acquire) == 0) {
                return;
            }
            finished_.wait(seen, std::memory_order_acquire);
        }
    }

  private:
    static constexpr int free = 0;
    static constexpr int busy = 1;
    static constexpr int stopping = 2;

    struct Work {
        HelperJobs::Job job = nullptr;
        void* argument = nullptr;
        HelperJobs* jobs = nullptr;
    };
    struct Helper {
        std::thread thread;
        // free, busy (`work` is its job) or stopping; only the caller that
        // takes the helper writes `work`, before it makes the helper busy.
        std::atomic<int> state{free};
        Work work;
    };

    // A helper that is free, or one not started yet; null when all are busy.
    // Called under the lock.
    Helper* free_helper() {
        for (std::size_t i = 0; i < started_; ++i) {
            if (helpers_[i].state.load(std::memory_order_acquire) == free) {
                return &helpers_[i];
            }
        }
        return started_ < most_helper_threads ? &helpers_[started_] : nullptr;
    }

    bool unstarted(HelperJobs& jobs, Helper& helper) {
        jobs.running_.fetch_sub(1, std::memory_order_relaxed);
        helper.state.store(free, std::memory_order_relaxed);
        return false;
    }

    void serve(Helper* helper) {
        for (;;) {
            helper->state.wait(free, std::memory_order_acquire);
            if (helper->state.load(std::memory_order_acquire) == stopping) {
                return;
            }
            const Work work = helper->work;
            work.job(work.argument);
            // Free before the job counts as done, so that a caller who saw its
            // jobs done finds the helper free for the next one. The jobs are not
            // touched after they are counted done: their caller may end them.
            helper->state.store(free, std::memory_order_release);
            helper->state.notify_one();
            work.jobs->running_.fetch_sub(1, std::memory_order_release);
            finished_.fetch_add(1, std::memory_order_release);
            finished_.notify_all();
        }
    }

    std::mutex lock_;
    // Counts the jobs done, so that a caller waits for a change of it.
    std::atomic<unsigned> finished_{0};
    Helper helpers_[most_helper_threads];
    std::size_t started_ = 0;
};

namespace {

HelperPool& helper_pool() {
    static HelperPool pool;
    return pool;
}

} // namespace

bool HelperJobs::run(Job job, void* argument) {
    return helper_pool().run(*this, job, argument);
}

void HelperJobs::wait() {
    helper_pool().wait(*this);
}
