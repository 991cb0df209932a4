#include "bench_support.h"

#include "dates/daynum.h"
#include "dates/jdn_l.h"
#include "dates/scaldate.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::int32_t first_day = 2378497; // 1 January 1800
constexpr std::int32_t step_days = 293;     // prime to 7 and to month lengths
constexpr std::int32_t day_count = 512;     // a power of two, see DayCycle
constexpr std::int32_t gregorian = 0;

std::vector<SampleDay> make_sample_days() {
    std::vector<SampleDay> days;
    days.reserve(day_count);
    for (std::int32_t i = 0; i < day_count; ++i) {
        SampleDay d{};
        d.jdn = first_day + i * step_days;
        jdnl_to_ymd(d.jdn, &d.year, &d.month, &d.day, gregorian);
        d.daynum = daynum(d.year, d.month, d.day);
        d.dow = dow(d.year, d.month, d.day);
        d.scalar = ymd_to_scalar(d.year, d.month, d.day);
        days.push_back(d);
    }
    return days;
}

} // namespace

const std::vector<SampleDay>& sample_days() {
    static const std::vector<SampleDay> days = make_sample_days();
    return days;
}

StdoutToNull::StdoutToNull() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

StdoutToNull::~StdoutToNull() {
    // What is still buffered belongs to the routine: it goes to /dev/null too.
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
}
