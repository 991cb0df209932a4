// Nanoseconds per call of the date arithmetic and the calendar conversions.
#include "bench_support.h"

#include "calendars/astronomy.h"
#include "calendars/bahai.h"
#include "calendars/chinese.h"
#include "calendars/coptic.h"
#include "calendars/french.h"
#include "calendars/islamic.h"
#include "calendars/iso_week.h"
#include "calendars/jewish.h"
#include "calendars/julian.h"
#include "calendars/lunar.h"
#include "calendars/maya.h"
#include "calendars/persian.h"
#include "calendars/shire.h"
#include "dates/cal.h"
#include "dates/daynum.h"
#include "dates/jdn_l.h"
#include "dates/scaldate.h"

#include <benchmark/benchmark.h>

namespace {

// Both values go in as the last argument of jdnl_to_ymd and ymd_to_jdnl and pick the calendar the
// date is read in. The sample days themselves were made with 0, so their year, month and day are
// Gregorian.
constexpr std::int32_t gregorian = 0;
constexpr std::int32_t julian = 1;

// Runs `convert` on the next sample day in every iteration.
template <typename Convert> void each_day(benchmark::State& state, Convert convert) {
    // The first benchmark to get here builds the sample table; later ones share it. That happens
    // before the loop, so it is not timed, and each benchmark starts again at the first sample
    // day. The index step inside next() is part of every figure.
    DayCycle days;
    for (auto _ : state) {
        // Whatever `convert` returns is dropped here, so each lambda has to pass its own result to
        // DoNotOptimize. Without that the compiler may remove a call whose result nobody uses.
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
        // scalar_to_ymd writes unsigned fields, unlike the signed ones of jdnl_to_ymd.
        std::uint32_t year, month, day;
        scalar_to_ymd(d.scalar, &year, &month, &day);
        // One sum makes all three outputs count as used, at the price of two additions per
        // iteration.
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
        // The sample dates come from day numbers, so they are all real dates: the time to turn
        // down a bad one is not measured.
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
        // The same day numbers as in the Gregorian benchmark, read in the other calendar: the
        // first one, 2378497, is 1 January 1800 there and 21 December 1799 here.
        jdnl_to_ymd(d.jdn, &year, &month, &day, julian);
        benchmark::DoNotOptimize(year + month + day);
    });
}

// The Moon.

void BM_gregorian_moon_phase(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        // Takes the day of the year, 1 for 1 January, where moonphase below takes month and day.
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
    // The month goes in unchanged, 1 to 12, so a thirteenth month is not timed. 15 March 1900
    // becomes year 5660, month 3, day 16.
    each_day(state, [](const SampleDay& d) {
        // A Hebrew date of the same era: year AM = year AD + 3760, day within 1..29.
        benchmark::DoNotOptimize(JewishToSdn(d.year + 3760, d.month, d.day % 29 + 1));
    });
}

void BM_SdnToFrench(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        std::int32_t year, month, day;
        // The calendar's fourteenth year ended in September 1806, so only the first nine sample
        // days fall inside its years. The figure is mostly that of days past its end.
        SdnToFrench(d.jdn, &year, &month, &day);
        benchmark::DoNotOptimize(year + month + day);
    });
}

void BM_FrenchToSdn(benchmark::State& state) {
    // Its years run 1 to 14 only.
    each_day(state, [](const SampleDay& d) {
        // The remainders keep year and day in range: 31 January 1800 becomes year 9, month 1, day
        // 2. Months stop at 12, so the extra days at the year's end are not timed.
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
    // One buffer serves all iterations, each call writing over the last text; the lambda captures
    // it by reference, so it must outlive the loop.
    char buffer[MayaLongcountStrSize];
    each_day(state, [&buffer](const SampleDay& d) {
        benchmark::DoNotOptimize(SdnToMayaLongcountStr(d.jdn, buffer));
        // Makes the compiler treat memory as read at this point, so the characters written to the
        // buffer cannot be dropped as dead stores.
        benchmark::ClobberMemory();
    });
}

void BM_SdnToTzolkin(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        // Two calls per iteration: the figure is for the pair.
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
        // The last argument counts days from 0, so 1 January, daynum 1, goes in as 0.
        benchmark::DoNotOptimize(shire_date(d.year, d.month, d.day, d.daynum - 1));
        benchmark::ClobberMemory();
    });
}

// The further calendars. The way back takes what the way there gives for the
// same day, converted once before the timing.

template <typename From, typename Date>
void each_converted_day(benchmark::State& state, From from, Date (*to_date)(std::int32_t)) {
    // Gets one entry per sample day in the same order, so its size is the same power of two, which
    // the mask below relies on.
    std::vector<Date> dates;
    for (const SampleDay& d : sample_days()) {
        dates.push_back(to_date(d.jdn));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from(dates[i]));
        // Wraps without a division: with 512 dates, 511 + 1 = 512, and 512 & 511 is 0. A size that
        // is not a power of two would skip entries.
        i = (i + 1) & (dates.size() - 1);
    }
}

// Holds the three outputs of a conversion in parameter order; for ISO weeks the last two places
// are a week and a weekday.
struct Triple {
    std::int32_t year, month, day;
};

// Turns a conversion with three output pointers into a plain function that returns its date, the
// form each_converted_day takes. As a template argument the conversion is known at compile time,
// so no function pointer is passed at run time.
template <void (*Convert)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*)>
Triple triple_of(std::int32_t sdn) {
    Triple t{};
    Convert(sdn, &t.year, &t.month, &t.day);
    return t;
}

template <void (*Convert)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*)>
void BM_SdnTo(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        const Triple t = triple_of<Convert>(d.jdn);
        benchmark::DoNotOptimize(t.year + t.month + t.day);
    });
}

template <void (*Convert)(std::int32_t, std::int32_t*, std::int32_t*, std::int32_t*),
          std::int32_t (*Back)(std::int32_t, std::int32_t, std::int32_t)>
void BM_ToSdn(benchmark::State& state) {
    // Date is deduced as Triple from the last argument. Only Back runs in the timed loop; Convert
    // just prepares its input.
    each_converted_day(
        state, [](const Triple& t) { return Back(t.year, t.month, t.day); }, triple_of<Convert>);
}

// The Chinese conversions keep the layouts of the last two years they met: the
// sample days, which change year at nearly every step, time the work without it.
void BM_SdnToChinese(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) { benchmark::DoNotOptimize(SdnToChinese(d.jdn).day); });
}

void BM_ChineseToSdn(benchmark::State& state) {
    // SdnToChinese already returns its date as one value, so it serves as the preparing step
    // without triple_of.
    each_converted_day(
        state, [](const ChineseDate& c) { return ChineseToSdn(c); }, SdnToChinese);
}

void BM_solar_longitude(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) { benchmark::DoNotOptimize(solar_longitude(d.jdn)); });
}

void BM_march_equinox(benchmark::State& state) {
    // Steps of 293 days leave about one in five in the same year, so an argument sometimes comes
    // twice running: the first two sample days are both in 1800.
    each_day(state, [](const SampleDay& d) { benchmark::DoNotOptimize(march_equinox(d.year)); });
}

void BM_moon_phase_moment(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) {
        // The quotient grows by 9 or 10 from one sample day to the next, so successive calls
        // differ in argument. The phase is fixed: the others are not timed.
        benchmark::DoNotOptimize(moon_phase_moment(d.jdn / 30, MoonPhase::full_moon));
    });
}

void BM_lunar_report_text(benchmark::State& state) {
    each_day(state, [](const SampleDay& d) { benchmark::DoNotOptimize(lunar_report_text(d.jdn)); });
}

} // namespace

// Without Name the report would show the template expression; this gives it the same form as the
// plain functions' names.
BENCHMARK(BM_SdnTo<SdnToIslamic>)->Name("BM_SdnToIslamic");
// The two arguments must belong to the same calendar. All these conversions share their types, so
// a mixed pair would compile and time the wrong dates.
BENCHMARK(BM_ToSdn<SdnToIslamic, IslamicToSdn>)->Name("BM_IslamicToSdn");
BENCHMARK(BM_SdnTo<SdnToCoptic>)->Name("BM_SdnToCoptic");
BENCHMARK(BM_ToSdn<SdnToCoptic, CopticToSdn>)->Name("BM_CopticToSdn");
BENCHMARK(BM_SdnTo<SdnToEthiopian>)->Name("BM_SdnToEthiopian");
BENCHMARK(BM_ToSdn<SdnToEthiopian, EthiopianToSdn>)->Name("BM_EthiopianToSdn");
BENCHMARK(BM_SdnTo<SdnToIsoWeek>)->Name("BM_SdnToIsoWeek");
BENCHMARK(BM_ToSdn<SdnToIsoWeek, IsoWeekToSdn>)->Name("BM_IsoWeekToSdn");
BENCHMARK(BM_SdnTo<SdnToPersian>)->Name("BM_SdnToPersian");
BENCHMARK(BM_ToSdn<SdnToPersian, PersianToSdn>)->Name("BM_PersianToSdn");
BENCHMARK(BM_SdnTo<SdnToBahai>)->Name("BM_SdnToBahai");
BENCHMARK(BM_ToSdn<SdnToBahai, BahaiToSdn>)->Name("BM_BahaiToSdn");
BENCHMARK(BM_SdnToChinese);
BENCHMARK(BM_ChineseToSdn);
BENCHMARK(BM_solar_longitude);
BENCHMARK(BM_march_equinox);
BENCHMARK(BM_moon_phase_moment);
BENCHMARK(BM_lunar_report_text);
// Registration order is the order of running and of the report; a benchmark without a line here
// never runs.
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
