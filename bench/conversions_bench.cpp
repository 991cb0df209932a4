// Nanoseconds per call of the date arithmetic and the calendar conversions.
#include "bench_support.h"

#include "calendars/french.h"
#include "calendars/jewish.h"
#include "calendars/julian.h"
#include "calendars/maya.h"
#include "calendars/shire.h"
#include "dates/cal.h"
#include "dates/daynum.h"
#include "dates/jdn_l.h"
#include "dates/scaldate.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t gregorian = 0;
constexpr std::int32_t julian = 1;

// Runs `convert` on the next sample day in every iteration.
template <typename Convert> void each_day(benchmark::State& state, Convert convert) {
    DayCycle days;
    for (auto _ : state) {
        convert(days.next());
    }
}

// Gregorian day arithmetic.

void BM_ymd_to_scalar(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(ymd_to_scalar(d.year, d.month, d.day));
    });
}

void BM_scalar_to_ymd(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::uint32_t year, month, day;
        scalar_to_ymd(d.scalar, &year, &month, &day);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_daynum(benchmark::State& state) {
    each_day(state,
             [](const SampleDay& d) { benchmark::DoNotOptimize(daynum(d.year, d.month, d.day)); });
}

void BM_dow(benchmark::State& state) {
    each_day(state,
             [](const SampleDay& d) { benchmark::DoNotOptimize(dow(d.year, d.month, d.day)); });
}

void BM_gregorian_check_date(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(gregorian_check_date(d.year, d.month, d.day));
    });
}

// Julian Day Numbers.

void BM_ymd_to_jdnl_gregorian(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(ymd_to_jdnl(d.year, d.month, d.day, gregorian));
    });
}

void BM_jdnl_to_ymd_gregorian(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        jdnl_to_ymd(d.jdn, &year, &month, &day, gregorian);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_jdnl_to_ymd_julian(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        jdnl_to_ymd(d.jdn, &year, &month, &day, julian);
        benchmark::DoNotOptimize(year + month + day);
    });
}

// The Moon.

void BM_gregorian_moon_phase(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(gregorian_moon_phase(d.year, d.daynum));
    });
}

void BM_moonphase(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(moonphase(d.year, d.month, d.day));
    });
}

// Serial day numbers to the other calendars and back. The way back takes the
// date the way there gave, so both directions convert the same days.

void BM_SdnToJulian(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        SdnToJulian(d.jdn, &year, &month, &day);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_JulianToSdn(benchmark::State& state) {
    // Julian and Gregorian dates of these centuries differ by under a month:
    // the Gregorian fields make valid Julian dates.
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(JulianToSdn(d.year, d.month, d.day));
    });
}

void BM_SdnToJewish(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        SdnToJewish(d.jdn, &year, &month, &day);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_JewishToSdn(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        // A Hebrew date of the same era: year AM = year AD + 3760, day within 1..29.
        benchmark::DoNotOptimize(JewishToSdn(d.year + 3760, d.month, d.day % 29 + 1));
    });
}

void BM_SdnToFrench(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        SdnToFrench(d.jdn, &year, &month, &day);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_FrenchToSdn(benchmark::State& state) {
    // Its years run 1 to 14 only.
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(FrenchToSdn(d.year % 14 + 1, d.month, d.day % 30 + 1));
    });
}

void BM_SdnToMayaLongcount(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t baktun, katun, tun, uinal, kin;
        SdnToMayaLongcount(d.jdn, &baktun, &katun, &tun, &uinal, &kin);
        benchmark::DoNotOptimize(baktun + katun + tun + uinal + kin);
    });
}

void BM_SdnToMayaLongcountStr(benchmark::State& state) {
    char buffer[MayaLongcountStrSize];
    each_day(state, [&buffer](const SampleDay& d) {
        benchmark::DoNotOptimize(SdnToMayaLongcountStr(d.jdn, buffer));
        benchmark::ClobberMemory();
    });
}

void BM_SdnToTzolkin(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(SdnToTzolkin13(d.jdn) + SdnToTzolkin20(d.jdn));
    });
}

void BM_SdnToHaab(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t month, day;
        SdnToHaab(d.jdn, &month, &day);
        benchmark::DoNotOptimize(month + day);
    });
}

void BM_shire_date(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        benchmark::DoNotOptimize(shire_date(d.year, d.month, d.day, d.daynum - 1));
        benchmark::ClobberMemory();
    });
}

} // namespace

BENCHMARK(BM_ymd_to_scalar);
BENCHMARK(BM_scalar_to_ymd);
BENCHMARK(BM_daynum);
BENCHMARK(BM_dow);
BENCHMARK(BM_gregorian_check_date);
BENCHMARK(BM_ymd_to_jdnl_gregorian);
BENCHMARK(BM_jdnl_to_ymd_gregorian);
BENCHMARK(BM_jdnl_to_ymd_julian);
BENCHMARK(BM_gregorian_moon_phase);
BENCHMARK(BM_moonphase);
BENCHMARK(BM_SdnToJulian);
BENCHMARK(BM_JulianToSdn);
BENCHMARK(BM_SdnToJewish);
BENCHMARK(BM_JewishToSdn);
BENCHMARK(BM_SdnToFrench);
BENCHMARK(BM_FrenchToSdn);
BENCHMARK(BM_SdnToMayaLongcount);
BENCHMARK(BM_SdnToMayaLongcountStr);
BENCHMARK(BM_SdnToTzolkin);
BENCHMARK(BM_SdnToHaab);
BENCHMARK(BM_shire_date);
