// The words of a rule line's date: names folded so that case, accents,
// apostrophes, hyphens and blanks do not matter, the month names of each
// calendar as its report line prints them, weekdays and numbers.
#pragma once

#include "rules/rule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Room for a folded name; longer words are no name of any table.
inline constexpr std::size_t folded_name_size = 32;

// `word` in lower-case ASCII: accented Latin letters lose their accents, and
// apostrophes (' ‘ ’ ʻ ʼ), hyphens and blanks are dropped. nullopt when it
// does not fit `folded_name_size` characters.
struct FoldedName {
    char letters[folded_name_size];
    std::size_t size;
    std::string_view view() const { return {letters, size}; }
};
std::optional<FoldedName> fold_name(std::string_view word);

// The month `name` (folded) names in `calendar`, in the numbering of its tables;
// nullopt for no month of it. Hebrew `adar` and `adar2` give hebrew_later_adar.
std::optional<std::int32_t> calendar_month_by_name(RuleCalendar calendar, std::string_view name);

// The months `calendar` numbers, first and last (Bahá'í 0 to 19), and whether a
// number may name them (not the Hebrew months).
struct MonthNumbers {
    std::int32_t first;
    std::int32_t last;
    bool by_number;
};
MonthNumbers calendar_month_numbers(RuleCalendar calendar);

// The most days month `month` of `calendar` has in any year.
std::int32_t calendar_month_days(RuleCalendar calendar, std::int32_t month);

// The calendar a (folded) word names, as rule lines name them.
std::optional<RuleCalendar> calendar_by_name(std::string_view name);

// A Gregorian month by its English name, whole or its first three letters: [1, 12].
std::optional<std::int32_t> gregorian_month_by_name(std::string_view name);
// A weekday by its English name, whole or its first three letters: 0 Sunday to 6.
std::optional<std::int32_t> weekday_by_name(std::string_view name);

// The whole number `word` spells in decimal digits, at most `limit`.
std::optional<std::int32_t> decimal_number(std::string_view word, std::int32_t limit);

// A signed whole number, +N or -N with N at most `limit` (decimal digits).
std::optional<std::int32_t> signed_number(std::string_view word, std::int32_t limit);

// The minutes of an offset from UT written H or H:MM (what follows `utc+` or
// `utc-`), up to 14 hours: [0, 840]; nullopt for any other word.
std::optional<std::int32_t> utc_offset_minutes(std::string_view offset);

// The place of a weekday in its month that a (folded) word names: `1st` to
// `5th` give 1 to 5, `last` gives -1.
std::optional<std::int32_t> nth_by_name(std::string_view name);

// The solar term, in degrees of the Sun's longitude, that a (folded) word names
// by its equinox or solstice: `marchequinox` 0 to `decembersolstice` 270.
std::optional<std::int32_t> sky_by_name(std::string_view name);

// `word` in backquotes, as the messages of rule lines name it.
std::string quoted(std::string_view word);

// The most days a Gregorian month has: 29 for February.
std::int32_t gregorian_month_days(std::int32_t month);
