// The place the Sun line is reckoned for. From TEVO_PLACE: "LAT,LON" in decimal
// degrees (north and east positive, latitude [-90, 90], longitude [-180, 180]),
// or a time zone's name ("Europe/Vienna"), which gives the coordinates the time
// zone database lists for it. Without TEVO_PLACE, the place of TZ's zone (or,
// with TZ unset or empty, of the zone /etc/localtime links to). The coordinates
// of a zone come from zone1970.tab, else zone.tab, in the zone folder (TZDIR, else
// /usr/share/zoneinfo); a zone not listed under its name is looked for under the
// name of the file it links to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Place {
    double latitude;
    double longitude;
};

// The place of this run, found on the first call and kept. None when there is no
// place: a TEVO_PLACE that is neither two numbers in range nor a listed zone is
// reported with one warning on standard error; any other reason is traced under
// +d.
std::optional<Place> sun_place();

// "LAT,LON": two decimal numbers, each with an optional sign and blanks around
// it, in range; none for anything else.
std::optional<Place> place_from_coordinates(std::string_view text);

// The coordinates the zone table `table` (the text of a zone1970.tab or zone.tab)
// gives `zone`: the second field, ISO 6709 degrees and minutes, with seconds or
// without ("+4813+01620", "+404251-0740023"), of the line whose third field is
// `zone`. None when no well-formed line names it.
std::optional<Place> place_in_zone_table(std::string_view table, std::string_view zone);
