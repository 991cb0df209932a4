// Threads that share the program thread's work: the scan of a large library
// file, the sort of a long list and its report. A helper is started the first
// time a job finds none free and is kept until the program ends, so that a run
// which shares work several times (a file, the sort, then the report) starts
// each thread once: starting one costs about as much as formatting a few
// hundred events. A helper also keeps its memory arena, whose pages the next
// job reuses instead of faulting in new ones. A helper that has done a job
// sleeps until the next: looking for it meanwhile cost processor time that
// the run's wall time did not win back.
//
// A job runs on helpers while its caller goes on, often with the same work
// (share_parts). It must not throw or end the program; it may use any memory its
// caller keeps alive until `wait`, the program's own among it (the sort copies
// the list's records back on helpers), as long as no other thread touches the
// same bytes meanwhile.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

// At most this many helpers run at once, beside the program's thread.
inline constexpr std::size_t most_helper_threads = 7;

// The threads a setting asks to share work among: `asked`, or when it is 0 as
// many as the processors the process may run on (its affinity, where the
// system keeps one; else the machine's).
std::size_t threads_asked(std::size_t asked);

// How many more bytes the process may map: what its limit of address space
// (RLIMIT_AS, `ulimit -v`) leaves beyond what it has mapped now; the largest
// size_t when it has no limit, 0 when what it has mapped cannot be read. Work
// shared among threads keeps more in memory at once than one thread doing it
// alone, and under a limit shares only what the room left allows.
std::size_t address_space_left();

// The jobs a caller hands to helpers and then waits for; the destructor waits
// for those still running.
class HelperJobs {
  public:
    using Job = void (*)(void* argument);

    HelperJobs() = default;
    ~HelperJobs() { wait(); }
    HelperJobs(const HelperJobs&) = delete;
    HelperJobs& operator=(const HelperJobs&) = delete;

    // Starts job(argument) on up to `count` helpers at once, free ones first,
    // then ones started for it: how many, fewer when the others are busy or no
    // thread or memory could be had for them. A job that shares out its work
    // among the threads that run it (PartClaims) is run this way: the helpers
    // woken wake one another, two each, so that the caller wakes one, not all,
    // and the last starts after a few wake-ups, not after one for each. Never
    // throws.
    std::size_t run_on(std::size_t count, Job job, void* argument);
    // Returns once every job `run_on` started has returned.
    void wait();

  private:
    friend class HelperPool;
    std::atomic<std::size_t> running_{0};
};

// The parts of a shared piece of work, numbered from 0, each claimed once and in
// order by whichever thread is free to do one, the caller's among them.
class PartClaims {
  public:
    explicit PartClaims(std::size_t count) : count_(count) {}
    std::size_t count() const { return count_; }
    // The first part not claimed before, now claimed; count() when all are.
    std::size_t claim() { return std::min(next_.fetch_add(1, std::memory_order_relaxed), count_); }
    bool claimed(std::size_t part) const { return next_.load(std::memory_order_relaxed) > part; }
    // Until some thread claims `part`, claims the next part and does it with
    // do_part(index) when it comes after `part`: true when the caller claimed
    // `part` itself, which is then its to do.
    template <class Do> bool claim_until(std::size_t part, Do do_part) {
        while (!claimed(part)) {
            const std::size_t next = claim(); // [part, count]
            if (next == part) {
                return true;
            }
            if (next < count_) {
                do_part(next);
            }
        }
        return false;
    }
    // Claims every part not claimed yet, for none to do.
    void close() { next_.fetch_add(count_, std::memory_order_relaxed); }

  private:
    const std::size_t count_;
    std::atomic<std::size_t> next_{0};
};

// The parts of a shared piece of work and the claims on them, as a job for
// HelperJobs::run_on: a thread that runs `run` does the parts it claims with
// `do_part`, which must not throw, until none is left.
template <class Part, void (*do_part)(Part&)> struct ClaimedParts {
    Part* parts;
    PartClaims& claims;

    static void run(void* job) {
        const auto& claimed = *static_cast<const ClaimedParts*>(job);
        for (std::size_t i = claimed.claims.claim(); i < claimed.claims.count();
             i = claimed.claims.claim()) {
            do_part(claimed.parts[i]);
        }
    }
};

// Does each of parts[0, count) once, with do_part on up to count - 1 helpers and
// with do_here on the calling thread, by whichever is free to; returns once
// all are done. What do_here throws leaves once the helpers are done.
template <class Part, void (*do_part)(Part&), void (*do_here)(Part&) = do_part>
void share_parts(Part* parts, std::size_t count) {
    PartClaims claims(count);
    // Made before the helpers, so that it outlives them: their destructor waits
    // for the helpers that may still be reading it.
    ClaimedParts<Part, do_part> job{parts, claims};
    HelperJobs helpers;
    helpers.run_on(count - 1, job.run, &job);
    for (std::size_t i = claims.claim(); i < count; i = claims.claim()) {
        do_here(parts[i]);
    }
}
