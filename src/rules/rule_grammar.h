// The grammar of rule lines, `=K WHEN: TEXT`:
//   K     B (birthday), S (anniversary) or R (reminder), in either case;
//   WHEN  words separated by blanks, in any letter case, ended by the first ": ";
//   TEXT  the rest of the line.
// WHEN is one of
//   MM-DD | YYYY-MM-DD                      a Gregorian day (the year gives the age)
//   CAL DAY MONTH [YEAR] | julian MM-DD     CAL: julian hebrew islamic persian coptic
//                                           ethiopian bahai chinese french; MONTH by
//                                           its name on the calendar's line or its
//                                           number (Hebrew by name only: adar, adar1,
//                                           adar2; Bahá'í 0 Ayyám-i-Há; Chinese
//                                           `leap N`)
//   CAL of YYYY-MM-DD                       the CAL date of that Gregorian day
//   easter | orthodox-easter
//   every WD | NTH WD [MONTH] | WD after MM-DD | WD before MM-DD
//                                           NTH: 1st 2nd 3rd 4th 5th last
//   every D                                 day D of every month
//   march-equinox | june-solstice | september-equinox | december-solstice |
//   solar-term DEG | new-moon | full-moon   on the local date in TZ, or with
//                                           `utc+H[:MM]` / `utc-H[:MM]` after it
//                                           on the date at that offset from UT
// followed by the modifiers, in this order: +N or -N days; any number of
// `if WD +N` / `if WD -N`; `since YYYY`; `until YYYY`.
#pragma once

#include "rules/rule.h"

#include <string>
#include <string_view>

// Whether a library line is a rule line: its first character is '='.
inline bool is_rule_line(std::string_view line) {
    return !line.empty() && line.front() == '=';
}

// The rule a line holds, or, when `ok` is false, what was not understood in
// `error` ("`fooday` is not a weekday"). The rule's text points into `line`.
// Allocates only for the error text.
struct RuleReading {
    bool ok = false;
    Rule rule;
    std::string error;
};
RuleReading read_rule(std::string_view line);
