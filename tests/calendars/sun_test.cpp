#include "calendars/sun.h"

#include "calendars/astronomy.h"
#include "oracle_tables.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

using tevo_test::Failures;

constexpr double seconds_per_day = 86400;

void set_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

TEST(Sun, ReportText) {
    const struct {
        const char* zone;
        std::int32_t sdn;
        double latitude, longitude;
        const char* text;
    } cases[] = {
        {"Europe/Vienna", 2452805, 48.21, 16.37,
         "sunrise 04:54, sunset 20:56 CEST, 16 h 2 min of daylight"}, // 14 June 2003
        {"UTC", 2452805, 0, 0, "sunrise 05:57, sunset 18:04 UTC, 12 h 7 min of daylight"},
        {"Asia/Tokyo", 2452640, 35.68, 139.69,
         "sunrise 06:51, sunset 16:37 JST, 9 h 46 min of daylight"}, // 1 January 2003
        // Tromsø: the midnight sun, its first day, a sunset after midnight; and its
        // end, a sunset with no sunrise before it, the night then short.
        {"Europe/Oslo", 2452812, 69.65, 18.96, "no sunset: the Sun stays above the horizon"},
        {"Europe/Oslo", 2452778, 69.65, 18.96, "sunrise 01:06 CEST, no sunset"},
        {"Europe/Oslo", 2452777, 69.65, 18.96,
         "sunrise 01:24, sunset 00:14 CEST, 22 h 50 min of daylight"},
        {"Europe/Oslo", 2452847, 69.65, 18.96, "no sunrise, sunset 00:21 CEST"},
        // Longyearbyen in the polar night; the South Pole in its winter.
        {"Europe/Oslo", 2452640, 78.22, 15.65, "no sunrise: the Sun stays below the horizon"},
        {"UTC", 2452812, -90, 0, "no sunrise: the Sun stays below the horizon"},
        // A zone that changes its clock at noon: each time with its own zone.
        {"AAA-1BBB,M3.5.0/12,M10.5.0/3", 2452729, 48.21, 16.37,
         "sunrise 05:38 AAA, sunset 19:21 BBB, 12 h 43 min of daylight"},
    };
    for (const auto& c : cases) {
        set_zone(c.zone);
        EXPECT_EQ(sun_report_text(c.sdn, c.latitude, c.longitude), c.text)
            << c.zone << " " << c.sdn;
    }
}

TEST(Sun, NoLineOutsideTheAstronomicalYears) {
    set_zone("UTC");
    const std::int32_t outside[] = {2086302, 2744105, 0, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t sdn : outside) {
        EXPECT_EQ(sun_report_text(sdn, 48.21, 16.37), std::nullopt) << sdn;
    }
    EXPECT_NE(sun_report_text(2086303, 48.21, 16.37), std::nullopt); // 1 January 1000
    EXPECT_NE(sun_report_text(2744104, 48.21, 16.37), std::nullopt); // 31 December 2800
}

// At the ends of the latitudes and longitudes, and on the date line, every day
// of some years has a line, and a day's light is no more than a day.
TEST(Sun, EveryPlaceHasALine) {
    set_zone("UTC");
    const double latitudes[] = {-90, -89.99, -66.56, 0, 66.56, 89.99, 90};
    const double longitudes[] = {-180, 0, 180};
    for (const double latitude : latitudes) {
        for (const double longitude : longitudes) {
            for (std::int32_t sdn = 2451545; sdn < 2451545 + 3 * 366; sdn += 5) {
                const auto line = sun_report_text(sdn, latitude, longitude);
                ASSERT_NE(line, std::nullopt) << latitude << " " << longitude << " " << sdn;
                EXPECT_EQ(line->find(" 24 h 1"), std::string::npos) << *line;
            }
        }
    }
}

// Every day of the line's range, in Vienna and in Tromsø, has a line: a sunrise
// before its sunset, or one of the polar forms.
void every_day(std::int32_t stride) {
    set_zone("Europe/Vienna");
    Failures failures;
    for (std::int32_t sdn = 2086303; sdn <= 2744104; sdn += stride) {
        for (const double latitude : {48.21, 69.65}) {
            const auto line = sun_report_text(sdn, latitude, 16.37);
            if (!line || line->empty()) {
                failures.add(sdn, " at ", latitude, ": no line");
            }
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(Sun, EveryDaySampled) {
    every_day(997);
}

TEST(Sun, EveryDayWholeRange) {
    every_day(1);
}

// Latitude and longitude in hundredths of a degree, north and east positive.
struct Place {
    int latitude;
    int longitude;
};

// Forty places from 66 degrees north to 66 degrees south, round the world.
constexpr Place temperate_places[] = {
    {6600, -1800},  {6501, 2547},   {6484, -14772}, {6454, 4054},   {6418, -5172},  {6415, -2194},
    {6203, 12973},  {6122, -14990}, {6017, 2494},   {5991, 1075},   {5576, 3762},   {5595, -319},
    {4928, -12312}, {4821, 1637},   {4071, -7401},  {3990, 11641},  {3569, 5139},   {3568, 13969},
    {3004, 3124},   {2131, -15786}, {1943, -9913},  {1908, 7288},   {1469, -1744},  {471, -7407},
    {135, 10382},   {-18, -7847},   {-129, 3682},   {-621, 10685},  {-1205, -7704}, {-1383, -17176},
    {-2355, -4663}, {-2620, 2805},  {-3345, -7067}, {-3387, 15121}, {-3685, 17476}, {-4288, 14733},
    {-5428, -3651}, {-5480, -6830}, {-6525, -6426}, {-6600, 11000},
};

// Past the polar circles.
constexpr Place polar_places[] = {
    {6897, 3309},  {6965, 1896}, {6935, 8820},  {7129, -15679}, {7822, 1565},
    {8250, -6235}, {8999, 0},    {-6760, 6287}, {-7785, 16667}, {-8999, 0},
};

struct Crossing {
    bool present;
    double moment; // UT, when present
    bool up;       // else: whether the Sun stays above the horizon
};

// ephem's crossings: a moment, or 0 (none, the Sun stays up), -1 (none, it stays
// down) or -2 (ephem's search did not end, as it may not near the poles).
constexpr double unknown = -2;

Crossing theirs(double value) {
    return value > 0 ? Crossing{true, value, false} : Crossing{false, 0, value == 0};
}

Crossing ours(const std::optional<double>& moment, bool up) {
    return moment ? Crossing{true, *moment, false} : Crossing{false, 0, up};
}

template <std::size_t N>
std::vector<std::vector<double>> ephem_suns(const Place (&places)[N], std::int32_t first,
                                            std::int32_t last, std::int32_t step) {
    std::string arguments =
        "suns " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(step);
    for (const Place& place : places) {
        arguments += " " + std::to_string(place.latitude) + " " + std::to_string(place.longitude);
    }
    return tevo_test::ephem_reals(arguments);
}

// Within five minutes of the Sun's highest or lowest point its height changes by
// under 20" at these latitudes, less than the two theories may differ by: a
// crossing so near either may be one theory's and not the other's.
bool grazing(double moment, double transit) {
    constexpr double near = 5 * 60 / seconds_per_day;
    const double from_transit = std::fabs(moment - transit);
    return from_transit < near || from_transit > 0.5 - near;
}

// Each day's sunrise and sunset against ephem's, within `tolerance` seconds where
// both have them; where either has none, the other has none too, and both say
// the same of the Sun staying up or down, but for a grazing crossing. A day
// whose search ephem gave up is passed over; they are few.
template <std::size_t N>
void crossings_against_ephem(const Place (&places)[N], std::int32_t first, std::int32_t last,
                             std::int32_t step, double tolerance) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("ephem"), "python3-ephem");
    const auto rows = ephem_suns(places, first, last, step);
    ASSERT_EQ(rows.size(), N * static_cast<std::size_t>((last - first) / step + 1));
    Failures failures;
    std::size_t passed_over = 0;
    for (const auto& row : rows) {
        if (row.at(3) == unknown || row.at(4) == unknown) {
            ++passed_over;
            continue;
        }
        const Place& place = places[static_cast<std::size_t>(row.at(0))];
        const double latitude = place.latitude / 100.0;
        const double longitude = place.longitude / 100.0;
        const SunDay day = sun_day(row.at(1) - longitude / 360, latitude, longitude);
        const Crossing pairs[2][2] = {{ours(day.rise, day.up), theirs(row.at(3))},
                                      {ours(day.set, day.up), theirs(row.at(4))}};
        const double transit = row.at(2);
        for (const auto& [mine, reference] : pairs) {
            bool agree = grazing(mine.present ? mine.moment : reference.moment, transit);
            if (mine.present == reference.present) {
                agree =
                    mine.present
                        ? std::fabs(mine.moment - reference.moment) * seconds_per_day <= tolerance
                        : mine.up == reference.up;
            }
            if (!agree) {
                failures.add(std::fixed, latitude, " ", longitude, " day ", row[1], ": ours ",
                             mine.present, " ", mine.moment, " up ", mine.up, ", ephem ",
                             reference.present, " ", reference.moment, " up ", reference.up);
            }
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
    constexpr std::size_t most_passed_over = 1000; // of a whole
    EXPECT_LE(passed_over * most_passed_over, rows.size());
}

constexpr std::int32_t first_2000 = 2451545; // 1 January 2000
constexpr std::int32_t last_2040 = 2466520;  // 31 December 2040
constexpr double minute = 60;

TEST(SunReference, CrossingsOfEphemSampled) {
    crossings_against_ephem(temperate_places, first_2000, last_2040, 97, minute);
}

TEST(SunReference, CrossingsOfEphemWholeRange) {
    crossings_against_ephem(temperate_places, first_2000, last_2040, 10, minute);
}

TEST(SunReference, PolarDaysOfEphemSampled) {
    crossings_against_ephem(polar_places, first_2000, first_2000 + 730, 1, 10 * minute);
}

TEST(SunReference, PolarDaysOfEphemWholeRange) {
    crossings_against_ephem(polar_places, first_2000, last_2040, 1, 10 * minute);
}

} // namespace
