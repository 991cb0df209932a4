// What the microbenchmarks share: a spread of days to convert, so that no call
// sees a constant the compiler could fold, and a way to time routines that
// print without flooding the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One day with every form of it the routines take.
struct SampleDay {
    std::int32_t year, month, day;
    std::int32_t daynum; // 1 for 1 January
    std::int32_t dow;    // 0 for Sunday
    std::int32_t jdn;    // serial day number
    std::int32_t scalar; // Gregorian scalar day count, 1 for 1 January of year 1
};

// 512 days from 1800 to about 2210 at uneven steps, so that months, leap years
// and weekdays all vary from one call to the next. The count is a power of two:
// stepping through them costs a mask, not a division.
const std::vector<SampleDay>& sample_days();

// Cycles through sample_days(): the next day on each call.
class DayCycle {
  public:
    const SampleDay& next() {
        const SampleDay& day = days_[index_];
        index_ = (index_ + 1) & (days_.size() - 1);
        return day;
    }

  private:
    const std::vector<SampleDay>& days_ = sample_days();
    std::size_t index_ = 0;
};

// Sends standard output to /dev/null while it lives. Google Benchmark writes its
// report between benchmarks, never inside a timed loop, so only the routine's
// own output is lost.
class StdoutToNull {
  public:
    StdoutToNull();
    ~StdoutToNull();
    StdoutToNull(const StdoutToNull&) = delete;
    StdoutToNull& operator=(const StdoutToNull&) = delete;

  private:
    int saved_ = -1;
};
