#include "library/helper_threads.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// The helpers and the jobs they run, all under one lock: a job is handed over a
// few times in a run, so the lock is never contended for long.
class HelperPool {
  public:
    HelperPool() = default;
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;
    // At the program's end no job runs: the helpers wait for one and are told
    // to stop instead.
    ~HelperPool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        for (std::size_t i = 0; i < started_; ++i) {
            helpers_[i].wake.notify_one();
        }
        for (std::size_t i = 0; i < started_; ++i) {
            helpers_[i].thread.join();
        }
    }

    bool run(HelperJobs& jobs, HelperJobs::Job job, void* argument) {
        std::unique_lock<std::mutex> hold(lock_);
        Helper* helper = free_helper();
        if (helper == nullptr) {
            return false;
        }
        helper->work = {job, argument, &jobs};
        ++jobs.running_;
        hold.unlock();
        helper->wake.notify_one();
        return true;
    }

    void wait(HelperJobs& jobs) {
        std::unique_lock<std::mutex> hold(lock_);
        finished_.wait(hold, [&jobs] { return jobs.running_ == 0; });
    }

  private:
    struct Work {
        HelperJobs::Job job = nullptr; // null while the helper is free
        void* argument = nullptr;
        HelperJobs* jobs = nullptr;
    };
    struct Helper {
        std::thread thread;
        std::condition_variable wake;
        Work work;
    };

    // A free helper, started now when every one is busy; null when there is
    // none to be had. Called under the lock.
    Helper* free_helper() {
        for (std::size_t i = 0; i < started_; ++i) {
            if (helpers_[i].work.job == nullptr) {
                return &helpers_[i];
            }
        }
        if (started_ == most_helper_threads) {
            return nullptr;
        }
        Helper& helper = helpers_[started_];
        try {
            helper.thread = std::thread(&HelperPool::serve, this, &helper);
        } catch (const std::system_error&) {
            return nullptr;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        ++started_;
        return &helper;
    }

    void serve(Helper* helper) {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            helper->wake.wait(hold, [&] { return stopping_ || helper->work.job != nullptr; });
            if (helper->work.job == nullptr) {
                return;
            }
            const Work work = helper->work;
            hold.unlock();
            work.job(work.argument);
            hold.lock();
            helper->work = {};
            // Told while the lock is held, so that the caller cannot end the
            // jobs' lifetime before the telling is done.
            if (--work.jobs->running_ == 0) {
                finished_.notify_all();
            }
        }
    }

    std::mutex lock_;
    std::condition_variable finished_;
    Helper helpers_[most_helper_threads];
    std::size_t started_ = 0;
    bool stopping_ = false;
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
