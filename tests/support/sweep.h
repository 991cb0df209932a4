// Long sweeps over a range of numbers, split over two threads, and what they found
// wrong.
#pragma once

#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tevo_test {

// How many cases of a sweep failed, with the first few described; a sweep over
// millions of days must not flood the log when everything fails.
class Failures {
  public:
    // Records a failed case, described by `pieces` written one after another.
    template <class... Pieces> void add(const Pieces&... pieces) {
        if (count_++ < kept) {
            std::ostringstream text;
            (text << ... << pieces);
            descriptions_.push_back(text.str());
        }
    }

    std::int64_t count() const { return count_; }

    // The kept descriptions, one a line.
    std::string first() const {
        std::string text;
        for (const std::string& description : descriptions_) {
            text += description + "\n";
        }
        return text;
    }

    // Adds `other`'s failures after these, keeping its descriptions as well.
    void merge(const Failures& other) {
        count_ += other.count_;
        descriptions_.insert(descriptions_.end(), other.descriptions_.begin(),
                             other.descriptions_.end());
    }

  private:
    static constexpr std::int64_t kept = 5;
    std::int64_t count_ = 0;
    std::vector<std::string> descriptions_;
};

// Runs check(lo, hi, failures) over [first, middle] on a second thread and over
// [middle + 1, last] on this one (first <= middle < last), and returns the failures
// of both halves, the lower first. The two calls run at the same time, each with
// its own Failures, so `check` must not change anything they share.
template <class Number, class Check>
Failures sweep_in_two(Number first, Number middle, Number last, const Check& check) {
    Failures low;
    Failures high;
    {
        std::jthread worker([&] { check(first, middle, low); });
        check(static_cast<Number>(middle + 1), last, high);
    }
    low.merge(high);
    return low;
}

// The same, split at the middle of [first, last].
template <class Number, class Check>
Failures sweep_in_two(Number first, Number last, const Check& check) {
    return sweep_in_two(first, std::midpoint(first, last), last, check);
}

} // namespace tevo_test
