// Nanoseconds per report line: the value texts of the calendar report's nine
// lines, the whole report as printed, and one event of the event report.
#include "bench_support.h"

#include "calendars/french.h"
#include "calendars/jewish.h"
#include "calendars/julian.h"
#include "calendars/maya.h"
#include "calendars/shire.h"
#include "dates/cal.h"
#include "front/own_lines.h"
#include "front/report.h"
#include "library/library.h"
#include "state/state.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Runs `line` on the next sample day in every iteration and keeps its text.
template <typename Line> void each_line(benchmark::State& state, Line line) {
    DayCycle days;
    for (auto _ : state) {
        std::string text = line(days.next());
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_french_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return french_report_text(d.jdn).value_or(""); });
}

void BM_gue_report_text(benchmark::State& state) {
    each_line(state,
              [](const SampleDay& d) { return gue_report_text(d.dow, d.month, d.day, d.year); });
}

void BM_gregorian_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) {
        return gregorian_report_text(d.dow, d.month, d.day, d.year);
    });
}

void BM_jewish_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return jewish_report_text(d.jdn); });
}

void BM_julian_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return julian_report_text(d.jdn); });
}

void BM_jdn_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return jdn_report_text(d.jdn); });
}

void BM_maya_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return maya_report_text(d.jdn); });
}

void BM_moon_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) { return moon_report_text(d.year, d.daynum); });
}

void BM_shire_report_text(benchmark::State& state) {
    each_line(state, [](const SampleDay& d) {
        return shire_report_text(d.year, d.month, d.day, d.daynum - 1);
    });
}

// The nine lines as tevo prints them, into /dev/null; argument 1 for the HTML table.
void BM_show_calendars(benchmark::State& state) {
    const std::uint32_t saved_opts = opts;
    const ModeOptions saved_mopts = mopts;
    opts = ~0u;
    mopts.html = static_cast<std::int32_t>(state.range(0));
    DayCycle days;
    {
        StdoutToNull quiet;
        for (auto _ : state) {
            const SampleDay& d = days.next();
            greg = GregDate{d.day, d.month, d.year, d.daynum, d.dow, d.jdn};
            show_calendars();
        }
    }
    opts = saved_opts;
    mopts = saved_mopts;
}

// One event text of the report, wrapped to the width and printed into
// /dev/null; argument 1 for HTML, where the text is escaped as well.
void BM_library_event_show(benchmark::State& state) {
    const ModeOptions saved_mopts = mopts;
    mopts.html = static_cast<std::int32_t>(state.range(0));
    const std::string event =
        "Opening of the new harbour at the mouth of the river, with the mayor, the "
        "guild of glaziers & the town band <brass> playing \"the old weir\" until "
        "late at night, and the first ferry across to the island since the flood";
    std::string text;
    {
        StdoutToNull quiet;
        for (auto _ : state) {
            // The wrap works in place: each call gets the text afresh.
            text = event;
            library_event_show(text.data(), 8);
        }
    }
    mopts = saved_mopts;
}

} // namespace

BENCHMARK(BM_french_report_text);
BENCHMARK(BM_gue_report_text);
BENCHMARK(BM_gregorian_report_text);
BENCHMARK(BM_jewish_report_text);
BENCHMARK(BM_julian_report_text);
BENCHMARK(BM_jdn_report_text);
BENCHMARK(BM_maya_report_text);
BENCHMARK(BM_moon_report_text);
BENCHMARK(BM_shire_report_text);
BENCHMARK(BM_show_calendars)->ArgName("html")->Arg(0)->Arg(1);
BENCHMARK(BM_library_event_show)->ArgName("html")->Arg(0)->Arg(1);
