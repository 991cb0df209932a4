// Whether the local time comes from the time zone that TZ names. The C library
// loads a named zone from its file when tzset runs; when that fails, for want of
// memory among other things, it falls back to UTC without a word, and the day
// shown could be the wrong one.
#pragma once

#include <ctime>

// False when TZ names a zone whose file exists and holds zone data (TZif), but
// `local` (the local time localtime_r gave after tzset) matches none of the file's
// local time types, by UTC offset and abbreviation, nor an abbreviation of its
// rule for later times: the zone was not loaded. True otherwise, and so for TZ
// unset or empty, a rule such as "CET-1CEST", a name without a zone file (the C
// library's own fall-back stays), and a file too large to be read here. The file
// is `TZDIR/name` (TZDIR, else /usr/share/zoneinfo) or an absolute name, a
// leading ':' dropped, as the C library finds it. Allocates nothing.
bool time_zone_loaded(const std::tm& local);
