// The Sun line: sunrise, sunset and the length of the day between them for a
// place, in local time to the minute, by module `astronomy`. The day's course of
// the Sun is the one whose transit is nearest noon local time; its sunrise is the
// one before the transit and its sunset the one after, each within half a day of
// it (so that in a summer night of the far north the sunset may fall after
// midnight). The upper limb meets the horizon with the standard refraction (34').
// Local time is that of the TZ environment variable, as the C library reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Sun line for the civil day `sdn` at `latitude` [-90, 90] and `longitude`
// [-180, 180] (degrees, north and east positive):
//   "sunrise 04:56, sunset 21:00 CEST, 16 h 4 min of daylight"
//   "no sunrise: the Sun stays below the horizon"  (polar night)
//   "no sunset: the Sun stays above the horizon"   (midnight sun)
//   "sunrise 01:12 EEST, no sunset"                (either one alone, near those)
// A zone abbreviation follows each time where the two differ. The day's length
// is the difference of the two shown moments. nullopt for a day outside the
// Gregorian years 1000 to 2800, where the report leaves the line out, and for a
// day whose local time the C library cannot give. Domain: every std::int32_t.
std::optional<std::string> sun_report_text(std::int32_t sdn, double latitude, double longitude);
