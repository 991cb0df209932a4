#include "rules/rule_words.h"

#include "calendars/bahai.h"
#include "calendars/coptic.h"
#include "calendars/islamic.h"
#include "calendars/jewish.h"
#include "calendars/persian.h"
#include "dates/cal.h"

#include <span>
#include <string>

namespace {

constexpr std::size_t calendars = rule_calendar_count;

// The letters U+00C0 to U+00FF stand for: '*' for the signs that are none.
constexpr std::string_view latin_1_letters = "aaaaaaaceeeeiiii"
                                             "dnooooo*ouuuuyts"
                                             "aaaaaaaceeeeiiii"
                                             "dnooooo*ouuuuyty";
constexpr char32_t first_latin_1_letter = 0xC0;

// The letters with a dot below of the Bahá'í month names, and the marks that
// rule words leave out.
struct LetterOf {
    char32_t code;
    char letter; // 0: dropped
};
constexpr LetterOf other_letters[] = {
    {U'\u1E0C', 'd'}, {U'\u1E0D', 'd'}, {U'\u1E24', 'h'}, {U'\u1E25', 'h'}, {U'\u1E62', 's'},
    {U'\u1E63', 's'}, {U'\u1E6C', 't'}, {U'\u1E6D', 't'}, {U'\u1E92', 'z'}, {U'\u1E93', 'z'},
    {U'\u2018', 0},   {U'\u2019', 0},   {U'\u02BB', 0},   {U'\u02BC', 0},
};

// One UTF-8 character decoded from the start of `text`; its length in `length`.
// A byte that begins no well-formed character is taken alone, as itself.
char32_t decode(std::string_view text, std::size_t* length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (follow == 0 || text.size() <= follow) {
        *length = 1;
        return lead;
    }
    constexpr unsigned payload_bits = 6;
    char32_t code = lead & (0x3Fu >> follow);
    for (std::size_t i = 1; i <= follow; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u) {
            *length = 1;
            return lead;
        }
        code = (code << payload_bits) | (next & 0x3Fu);
    }
    *length = follow + 1;
    return code;
}

// What a character becomes in a folded name: a letter, 0 for dropped, or '*' for
// a character no name holds.
char folded(char32_t code) {
    if (code >= U'A' && code <= U'Z') {
        return static_cast<char>(code - U'A' + 'a');
    }
    if ((code >= U'a' && code <= U'z') || (code >= U'0' && code <= U'9')) {
        return static_cast<char>(code);
    }
    if (code == U'\'' || code == U'-' || code == U' ') {
        return 0;
    }
    if (code >= first_latin_1_letter && code < first_latin_1_letter + latin_1_letters.size()) {
        return latin_1_letters[code - first_latin_1_letter];
    }
    for (const LetterOf& other : other_letters) {
        if (other.code == code) {
            return other.letter;
        }
    }
    return '*';
}

// The next letter of `word` from `*at` on, past the characters a folded name
// drops; 0 at its end.
inline char next_folded_letter(std::string_view word, std::size_t* at) {
    while (*at < word.size()) {
        std::size_t length = 1;
        // ASCII, nearly every byte of a rule line, needs no decoding.
        const auto byte = static_cast<unsigned char>(word[*at]);
        constexpr unsigned first_non_ascii = 0x80;
        const char letter =
            byte < first_non_ascii ? folded(byte) : folded(decode(word.substr(*at), &length));
        *at += length;
        if (letter != 0) {
            return letter;
        }
    }
    return 0;
}

// Whether `name` folds to the folded `word`, compared letter by letter: no table
// is folded ahead, and most names differ from the word at their first letter.
bool folds_to(std::string_view name, std::string_view word) {
    std::size_t at = 0;
    for (const char letter : word) {
        if (next_folded_letter(name, &at) != letter) {
            return false;
        }
    }
    return next_folded_letter(name, &at) == 0;
}

// The Hebrew names beside the line's own: the one Adar and the numbered forms.
struct NamedMonth {
    std::string_view name;
    std::int32_t month;
};
constexpr NamedMonth hebrew_adars[] = {
    {"adar", hebrew_later_adar}, {"adar1", 6}, {"adar2", hebrew_later_adar}};

constexpr MonthNumbers month_numbers[calendars] = {
    {1, 12, true}, {1, 13, false}, {1, 12, true}, {1, 12, true}, {1, 13, true},
    {1, 13, true}, {0, 19, true},  {1, 12, true}, {1, 13, true},
};

// Indexed by RuleCalendar: each calendar's month names, from its first month
// number on; the Julian months are the English ones, and Chinese months have
// numbers only.
constexpr const char* const* month_name_tables[calendars] = {
    nullptr,          JewishMonthName, IslamicMonthName,
    PersianMonthName, CopticMonthName, EthiopianMonthName,
    BahaiMonthName,   nullptr,         FrenchMonthName,
};

constexpr std::string_view calendar_names[calendars] = {
    "julian", "hebrew", "islamic", "persian", "coptic", "ethiopian", "bahai", "chinese", "french",
};

// The most days of each month, indexed by month from the calendar's first.
constexpr std::int32_t julian_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::int32_t hebrew_days[] = {30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29};
constexpr std::int32_t islamic_days[] = {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30};
constexpr std::int32_t persian_days[] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30};
constexpr std::int32_t coptic_days[] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 6};
constexpr std::int32_t bahai_days[] = {5,  19, 19, 19, 19, 19, 19, 19, 19, 19,
                                       19, 19, 19, 19, 19, 19, 19, 19, 19, 19};
constexpr std::int32_t chinese_days[] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
constexpr const std::int32_t* month_days[calendars] = {
    julian_days, hebrew_days, islamic_days, persian_days, coptic_days,
    coptic_days, bahai_days,  chinese_days, coptic_days,
};

constexpr std::size_t short_name = 3;

// The English names of a table, folded once: `size` of them.
template <std::size_t size> using EnglishNames = std::array<FoldedName, size>;

template <std::size_t size> EnglishNames<size> folded_english(const char* const* table) {
    EnglishNames<size> names{};
    for (std::size_t i = 0; i < size; ++i) {
        names[i] = fold_name(table[i]).value_or(FoldedName{{}, 0});
    }
    return names;
}

// The index of the folded `name` among `names`, whole or its first three
// letters.
template <std::size_t size>
std::optional<std::int32_t> english_name(const EnglishNames<size>& names, std::string_view name) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::string_view whole = names[i].view();
        if (name == whole || (name.size() == short_name && whole.starts_with(name))) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

constexpr std::size_t months_per_year = 12;
constexpr std::size_t days_per_week = 7;

struct NamedNumber {
    std::string_view name;
    std::int32_t number;
};
constexpr std::int32_t last_nth = -1;
constexpr NamedNumber nth_names[] = {{"1st", 1}, {"2nd", 2}, {"3rd", 3},
                                     {"4th", 4}, {"5th", 5}, {"last", last_nth}};
// The equinoxes and solstices as the solar terms they are, in degrees.
constexpr NamedNumber sky_names[] = {{"marchequinox", 0},
                                     {"junesolstice", 90},
                                     {"septemberequinox", 180},
                                     {"decembersolstice", 270}};

std::optional<std::int32_t> named_number(std::span<const NamedNumber> names,
                                         std::string_view name) {
    for (const NamedNumber& named : names) {
        if (named.name == name) {
            return named.number;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FoldedName> fold_name(std::string_view word) {
    FoldedName name;
    name.size = 0;
    std::size_t at = 0;
    for (char letter = next_folded_letter(word, &at); letter != 0;
         letter = next_folded_letter(word, &at)) {
        if (name.size == folded_name_size) {
            return std::nullopt;
        }
        name.letters[name.size++] = letter;
    }
    return name;
}

std::optional<std::int32_t> calendar_month_by_name(RuleCalendar calendar, std::string_view name) {
    if (calendar == RuleCalendar::hebrew) {
        for (const NamedMonth& adar : hebrew_adars) {
            if (adar.name == name) {
                return adar.month;
            }
        }
    }
    if (calendar == RuleCalendar::julian) {
        return gregorian_month_by_name(name);
    }
    const auto index = static_cast<std::size_t>(calendar);
    const char* const* table = month_name_tables[index];
    if (table == nullptr) {
        return std::nullopt;
    }
    for (std::int32_t month = month_numbers[index].first; month <= month_numbers[index].last;
         ++month) {
        if (folds_to(table[month], name)) {
            return month;
        }
    }
    return std::nullopt;
}

MonthNumbers calendar_month_numbers(RuleCalendar calendar) {
    return month_numbers[static_cast<std::size_t>(calendar)];
}

std::int32_t calendar_month_days(RuleCalendar calendar, std::int32_t month) {
    const auto index = static_cast<std::size_t>(calendar);
    return month_days[index][month - month_numbers[index].first];
}

std::optional<RuleCalendar> calendar_by_name(std::string_view name) {
    for (std::size_t i = 0; i < calendars; ++i) {
        if (calendar_names[i] == name) {
            return static_cast<RuleCalendar>(i);
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> gregorian_month_by_name(std::string_view name) {
    static const EnglishNames<months_per_year> months =
        folded_english<months_per_year>(gregorian_months);
    const auto index = english_name(months, name);
    return index ? std::optional<std::int32_t>(*index + 1) : std::nullopt;
}

std::optional<std::int32_t> weekday_by_name(std::string_view name) {
    static const EnglishNames<days_per_week> weekdays =
        folded_english<days_per_week>(gregorian_days);
    return english_name(weekdays, name);
}

std::optional<std::int32_t> decimal_number(std::string_view word, std::int32_t limit) {
    if (word.empty()) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    for (const char digit : word) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = number * 10 + (digit - '0');
        if (number > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(number);
}

std::optional<std::int32_t> signed_number(std::string_view word, std::int32_t limit) {
    if (word.size() < 2 || (word.front() != '+' && word.front() != '-')) {
        return std::nullopt;
    }
    const auto number = decimal_number(word.substr(1), limit);
    if (!number) {
        return std::nullopt;
    }
    return word.front() == '-' ? -*number : *number;
}

std::optional<std::int32_t> utc_offset_minutes(std::string_view offset) {
    constexpr std::int32_t most_hours = 14;
    constexpr std::int32_t minutes_per_hour = 60;
    const std::size_t colon = offset.find(':');
    const auto hours = decimal_number(offset.substr(0, colon), most_hours);
    const auto minutes = colon == std::string_view::npos
                             ? std::optional<std::int32_t>(0)
                             : decimal_number(offset.substr(colon + 1), minutes_per_hour - 1);
    if (!hours || !minutes ||
        *hours * minutes_per_hour + *minutes > most_hours * minutes_per_hour) {
        return std::nullopt;
    }
    return *hours * minutes_per_hour + *minutes;
}

std::optional<std::int32_t> nth_by_name(std::string_view name) {
    return named_number(nth_names, name);
}

std::optional<std::int32_t> sky_by_name(std::string_view name) {
    return named_number(sky_names, name);
}

std::string quoted(std::string_view word) {
    std::string text;
    text.reserve(word.size() + 2);
    text.push_back('`');
    text.append(word);
    text.push_back('`');
    return text;
}

std::int32_t gregorian_month_days(std::int32_t month) {
    return julian_days[month - 1];
}
