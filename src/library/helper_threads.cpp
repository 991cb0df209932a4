#include "library/helper_threads.h"

#include "library/pages.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Readies the C library's memory for helpers, before the first starts. Each
// helper's memory is a region of its own, made usable piece by piece as it
// grows, and each step changes the process's mappings, which holds up the page
// faults of every thread: where the C library is glibc, memory is made usable
// 8 MiB at a time (`M_TOP_PAD`), which holds what a helper asks for in a run,
// and a large library's run takes 15 such steps instead of 93. Pages never
// written cost nothing; a run that starts no helper keeps the usual steps.
//
// Nor does a helper get a memory arena of its own: glibc reserves 64 MiB of
// address space for each (and more as it grows), which under a limit of the
// address space (`ulimit -v`) left too little for the events themselves. The
// helpers ask for memory seldom, in large pieces (a range's bytes, a sort's
// buffer), and share the program thread's arena.
void ready_memory_for_helpers() {
#if defined(__GLIBC__)
    constexpr int step = 8 << 20;
    mallopt(M_TOP_PAD, step);
    mallopt(M_ARENA_MAX, 1);
#endif
}

// A helper's stack. The jobs keep little on their stacks (no deep recursion, no
// large arrays; the week ahead of the benchmark's library runs with 64 KiB);
// the default of 8 MiB a thread would reserve 56 MiB of address space for seven
// helpers.
constexpr std::size_t helper_stack_bytes = std::size_t{256} << 10;

} // namespace

// The helpers and the jobs they run. A helper sleeps on its own state, so that
// handing out a job takes no lock a helper holds; the lock only keeps two
// callers from taking the same free helper. Waking a sleeping thread costs its
// waker tens of microseconds on some machines: the caller wakes the first
// helper of a batch and each woken helper wakes two more.
class HelperPool {
  public:
    HelperPool() = default;
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;

    std::size_t run_on(HelperJobs& jobs, std::size_t count, HelperJobs::Job job, void* argument) {
        std::lock_guard<std::mutex> hold(lock_);
        // The free helpers that sleep, in the order they wake one another: the
        // one at place p wakes those at 2p + 1 and 2p + 2.
        Helper* sleeping[most_helper_threads];
        std::size_t asleep = 0, taken = 0;
        for (std::size_t i = 0; i < started_ && taken < count; ++i) {
            Helper& helper = helpers_[i];
            if (helper.state.load(std::memory_order_acquire) == free) {
                helper.work = {job, argument, &jobs};
                sleeping[asleep++] = &helper;
                ++taken;
            }
        }
        for (std::size_t p = 0; p < asleep; ++p) {
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t next = 2 * p + 1 + k;
                sleeping[p]->wakes[k] = next < asleep ? sleeping[next] : nullptr;
            }
        }
        jobs.running_.fetch_add(taken, std::memory_order_relaxed);
        for (std::size_t p = 0; p < asleep; ++p) {
            sleeping[p]->state.store(busy, std::memory_order_release);
        }
        if (asleep > 0) {
            sleeping[0]->state.notify_one();
        }
        if (started_ == 0 && taken < count) {
            ready_memory_for_helpers();
        }
        for (; taken < count && started_ < most_helper_threads; ++taken) {
            if (!start(jobs, helpers_[started_], {job, argument, &jobs})) {
                break;
            }
            ++started_;
        }
        return taken;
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

    struct Work {
        HelperJobs::Job job = nullptr;
        void* argument = nullptr;
        HelperJobs* jobs = nullptr;
    };
    struct Helper {
        HelperPool* pool = nullptr;
        // free or busy (`work` is its job); only the caller that takes the
        // helper writes `work` and `wakes`, before it makes the helper busy.
        std::atomic<int> state{free};
        Work work;
        // The helpers it wakes once woken itself, set with `work`.
        Helper* wakes[2] = {nullptr, nullptr};
    };

    // Starts the thread of a helper not started yet, with `work` for a job. The
    // thread is never joined: it serves until the process ends.
    bool start(HelperJobs& jobs, Helper& helper, const Work& work) {
        helper.pool = this;
        helper.work = work;
        helper.state.store(busy, std::memory_order_release);
        jobs.running_.fetch_add(1, std::memory_order_relaxed);
        pthread_attr_t attributes;
        bool started = false;
        if (pthread_attr_init(&attributes) == 0) {
            pthread_t thread{};
            started = pthread_attr_setstacksize(&attributes, helper_stack_bytes) == 0 &&
                      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                      pthread_create(&thread, &attributes, serve_helper, &helper) == 0;
            pthread_attr_destroy(&attributes);
        }
        if (!started) {
            jobs.running_.fetch_sub(1, std::memory_order_relaxed);
            helper.state.store(free, std::memory_order_relaxed);
        }
        return started;
    }

    static void* serve_helper(void* helper) {
        auto* const serving = static_cast<Helper*>(helper);
        serving->pool->serve(serving);
        return nullptr;
    }

    [[noreturn]] void serve(Helper* helper) {
        for (;;) {
            // An idle helper sleeps at once: looking for the next job for a
            // while cost a quarter of a large run's processor time, for no
            // measurable gain in its wall time.
            helper->state.wait(free, std::memory_order_acquire);
            const Work work = helper->work;
            for (Helper*& woken : helper->wakes) {
                if (woken != nullptr) {
                    woken->state.notify_one();
                    woken = nullptr;
                }
            }
            work.job(work.argument);
            // Free before the job counts as done, so that a caller who saw its
            // jobs done finds the helper free for the next one. The jobs are not
            // touched after they are counted done: their caller may end them.
            helper->state.store(free, std::memory_order_release);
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

// The pool is never destroyed: at the program's end its helpers sleep, waiting
// for a job, and the process's exit ends them all at once. Telling each to stop
// and joining it took a millisecond, a sixth of a run on the benchmark's
// library. Made in place, so that making it needs no memory.
HelperPool& helper_pool() {
    alignas(HelperPool) static unsigned char room[sizeof(HelperPool)];
    static HelperPool* const pool = new (room) HelperPool;
    return *pool;
}

} // namespace

namespace {

// The processors this process may run on: those of its affinity mask where the
// system has one (`taskset`, a container's processor set), else all the
// machine's.
std::size_t usable_processors() {
#if defined(__linux__)
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&usable));
    }
#endif
    return std::thread::hardware_concurrency();
}

} // namespace

std::size_t threads_asked(std::size_t asked) {
    // Asked of the system once: a run asks for the scan, the sort and the
    // report, and the machine's count alone costs a file read, 10 to 45 µs here.
    static const std::size_t usable = usable_processors();
    return asked != 0 ? asked : usable;
}

std::size_t address_space_left() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    // The first of the figures is the pages mapped.
    std::FILE* const figures = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    const bool read = figures != nullptr && std::fscanf(figures, "%lu", &pages) == 1;
    if (figures != nullptr) {
        std::fclose(figures);
    }
    const auto mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(page_size());
    if (!read || mapped >= limit.rlim_cur) {
        return 0;
    }
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur - mapped, SIZE_MAX));
}

std::size_t HelperJobs::run_on(std::size_t count, Job job, void* argument) {
    return helper_pool().run_on(*this, count, job, argument);
}

void HelperJobs::wait() {
    helper_pool().wait(*this);
}
