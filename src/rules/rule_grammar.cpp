/*
 * Reads one rule line, made of a kind letter, the words of WHEN, `: ` and the text, into a Rule or
 * a single message. read_rule cuts the line apart and gives the part before the colon to
 * WhenReader, which splits it into words and goes through them once: first the date, then the
 * modifiers. Its parsing methods share one cursor, next_, and write straight into the caller's
 * rule. One that returns false has left its message in error_, and its callers pass the false up
 * without reading on. A failed reading can leave the rule partly filled, so it counts only when
 * `ok` is set.
 */
#include "rules/rule_grammar.h"

#include "dates/cal.h"
#include "dates/civil.h"
#include "dates/digits.h"
#include "rules/calendar_dates.h"
#include "rules/rule_words.h"

#include <array>

namespace {

// More words than any date with every modifier takes.
constexpr std::size_t max_words = 48;
constexpr std::int32_t max_gregorian_year = 9999;
// Bounds only the number read; whether the calendar reaches that year is settled by
// calendar_month_start in calendar_year().
constexpr std::int32_t max_calendar_year = 9'999'999;
constexpr std::int32_t max_offset_days = 999;
constexpr std::int32_t max_shift_days = 9;
constexpr std::int32_t months_per_year = 12;
// A first limit for the days of every calendar; calendar_date() tests the real length once the
// month is known.
constexpr std::int32_t max_month_days = 31;
constexpr std::int32_t degrees_per_term = 15;
constexpr std::int32_t last_term_degrees = 345;

struct KindLetter {
    char letter;
    RuleKind kind;
};
// Lower case only, since read_rule folds the letter before it compares.
constexpr KindLetter kind_letters[] = {
    {'b', RuleKind::birthday}, {'s', RuleKind::anniversary}, {'r', RuleKind::reminder}};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// One pass over the words of WHEN, filling in a rule; the first word not
// understood stops it with its message.
class WhenReader {
  public:
    // Splits WHEN at blanks into views of the caller's characters, so those must outlive the
    // reader. A constructor has no message to return: a 49th word sets too_many_ and read()
    // reports it.
    WhenReader(std::string_view when, Rule* rule) : rule_(*rule) {
        std::size_t at = 0;
        while (at < when.size()) {
            while (at < when.size() && is_blank(when[at])) {
                ++at;
            }
            const std::size_t start = at;
            while (at < when.size() && !is_blank(when[at])) {
                ++at;
            }
            // Trailing blanks end the loop with an empty stretch, which is dropped. So each stored
            // word has at least one character, and calendar_date() may call front() on a word that
            // is there.
            if (at > start) {
                if (count_ == max_words) {
                    too_many_ = true;
                    return;
                }
                words_[count_++] = when.substr(start, at - start);
            }
        }
    }

    // The message of what was not understood; empty when all was.
    std::string read() {
        // Both tests must come before date(), which reads the first word without asking whether
        // there is one.
        if (too_many_) {
            return "too many words before `: `";
        }
        if (count_ == 0) {
            return "no date before `: `";
        }
        if (!date() || !modifiers()) {
            return error_;
        }
        return {};
    }

  private:
    // Returns false so that a parsing method can end with `return fail(...)`. A later call
    // replaces the message, which callers use to give a more fitting one.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool at_end() const { return next_ == count_; }
    // At the end this is an empty view, so an optional word can be looked for without testing
    // at_end() first.
    std::string_view peek() const { return at_end() ? std::string_view() : words_[next_]; }
    // The view returned points into folded_ and holds only until the next call. A word that cannot
    // be folded gives an empty name.
    std::string_view folded_peek() {
        const auto name = fold_name(peek());
        folded_ = name.value_or(FoldedName{{}, 0});
        return folded_.view();
    }

    // The next word, or a message naming the word it should have followed.
    bool take(std::string_view* word) {
        // The message looks back one word, so a word must already have been read; date() moves
        // past the first before any method that takes more.
        if (at_end()) {
            return fail("a word is missing after " + quoted(words_[next_ - 1]));
        }
        *word = words_[next_++];
        return true;
    }

    // Chooses the form by the first word, digits before names, and leaves next_ at the first word
    // the form does not use, where modifiers() goes on.
    bool date() {
        const std::string_view first = words_[next_];
        if (has_shape(first, "dd-dd") || has_shape(first, "dddd-dd-dd")) {
            ++next_;
            rule_.form = RuleForm::gregorian;
            return gregorian_date(first, false);
        }
        const std::string_view name = folded_peek();
        ++next_;
        if (const auto calendar = calendar_by_name(name)) {
            rule_.form = RuleForm::calendar_date;
            rule_.calendar = *calendar;
            return calendar_date();
        }
        if (const auto weekday = weekday_by_name(name)) {
            return weekday_next_to(*weekday);
        }
        if (const auto nth = nth_by_name(name)) {
            return nth_weekday(*nth);
        }
        if (const auto degrees = sky_by_name(name)) {
            rule_.form = RuleForm::solar_term;
            rule_.degrees = *degrees;
            return zone();
        }
        return named_form(name, first);
    }

    bool named_form(std::string_view name, std::string_view word) {
        if (name == "easter" || name == "orthodoxeaster") {
            rule_.form = name == "easter" ? RuleForm::easter : RuleForm::orthodox_easter;
            return true;
        }
        if (name == "newmoon" || name == "fullmoon") {
            rule_.form = name == "newmoon" ? RuleForm::new_moon : RuleForm::full_moon;
            return zone();
        }
        if (name == "every") {
            return every();
        }
        if (name == "solarterm") {
            std::string_view degrees;
            if (!take(&degrees)) {
                return false;
            }
            // Zero is allowed here, unlike for days and years. 45 passes, while 50 leaves 5 when
            // divided by 15 and is refused.
            const auto value = decimal_number(degrees, last_term_degrees);
            if (!value || *value % degrees_per_term != 0) {
                return fail(quoted(degrees) + " is not a multiple of 15 degrees from 0 to 345");
            }
            rule_.form = RuleForm::solar_term;
            rule_.degrees = *value;
            return zone();
        }
        return fail(quoted(word) + " is not a date");
    }

    // The optional `utc+H`, `utc-H`, `utc+H:MM` after a sky form.
    bool zone() {
        const std::string_view word = peek();
        constexpr std::string_view utc = "utc";
        // The length test comes first because it makes the look at the sign's position valid. A
        // word that does not fit, even a bare `utc+`, is no error here: it stays unread for
        // modifiers().
        if (word.size() <= utc.size() + 1 ||
            fold_name(word.substr(0, utc.size())).value_or(FoldedName{{}, 0}).view() != utc ||
            (word[utc.size()] != '+' && word[utc.size()] != '-')) {
            return true;
        }
        ++next_;
        const std::string_view offset = word.substr(utc.size() + 1);
        const auto total = utc_offset_minutes(offset);
        if (!total) {
            return fail(quoted(word) + " is not an offset from UT of up to 14 hours");
        }
        rule_.fixed_zone = true;
        // The sign applies to hours and minutes together: `utc-3:30` is 210 minutes, stored as
        // -210.
        rule_.zone_minutes = word[utc.size()] == '-' ? -*total : *total;
        return true;
    }

    // MM-DD or YYYY-MM-DD; `month_day_only` refuses the year.
    bool gregorian_date(std::string_view word, bool month_day_only) {
        // Relies on the caller having checked the shape. Ten characters mean a year is there:
        // `2024-02-29` gives year 2024 and the last five characters, `02-29`, from which month 2
        // and day 29 are cut.
        const bool with_year = word.size() > std::string_view("dd-dd").size();
        const std::string_view month_day = with_year ? word.substr(word.size() - 5) : word;
        const std::int32_t month = digits_value(month_day.substr(0, 2));
        const std::int32_t day = digits_value(month_day.substr(3, 2));
        const std::int32_t year = with_year ? digits_value(word.substr(0, 4)) : 0;
        // The month's range is tested before its length is looked up. With a year the exact date
        // must exist, so 02-29 is refused for 2023.
        const bool valid =
            month >= 1 && month <= months_per_year && day >= 1 &&
            day <= gregorian_month_days(month) &&
            (!with_year || (year >= 1 && gregorian_check_date(year, month, day) == 1));
        if (!valid || (with_year && month_day_only)) {
            return fail(quoted(word) + " is not a day of the Gregorian calendar");
        }
        rule_.month = month;
        rule_.day = day;
        if (with_year) {
            rule_.year = year;
            rule_.origin_gregorian_year = year;
        }
        return true;
    }

    bool weekday_word(std::int32_t* weekday) {
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        const auto name = fold_name(word);
        const auto found = name ? weekday_by_name(name->view()) : std::nullopt;
        if (!found) {
            return fail(quoted(word) + " is not a weekday");
        }
        *weekday = *found;
        return true;
    }

    bool every() {
        const std::string_view word = peek();
        // A word not accepted as a day from 1 to 31 is read as a weekday instead, so its message
        // speaks of weekdays.
        if (const auto day = decimal_number(word, max_month_days); day && *day >= 1) {
            ++next_;
            rule_.form = RuleForm::every_day_of_month;
            rule_.day = *day;
            return true;
        }
        rule_.form = RuleForm::every_weekday;
        return weekday_word(&rule_.weekday);
    }

    bool nth_weekday(std::int32_t nth) {
        rule_.form = RuleForm::nth_weekday;
        rule_.nth = nth;
        if (!weekday_word(&rule_.weekday)) {
            return false;
        }
        // The month is optional, and a word that is no month is left for modifiers(), as in `since
        // 2000`. A month of 0 makes weekday_base match the weekday in every month.
        if (!at_end()) {
            if (const auto month = gregorian_month_by_name(folded_peek())) {
                ++next_;
                rule_.month = *month;
            }
        }
        return true;
    }

    bool weekday_next_to(std::int32_t weekday) {
        rule_.weekday = weekday;
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        const auto name = fold_name(word).value_or(FoldedName{{}, 0});
        if (name.view() != "after" && name.view() != "before") {
            return fail(quoted(word) + " is not `after` or `before`");
        }
        rule_.form = name.view() == "after" ? RuleForm::weekday_after : RuleForm::weekday_before;
        std::string_view date;
        if (!take(&date)) {
            return false;
        }
        if (!has_shape(date, "dd-dd")) {
            return fail(quoted(date) + " is not a day MM-DD");
        }
        // The year is refused because the reference day recurs yearly. `before 12-25` stores month
        // 12 and day 25, and weekday_base then accepts the weekday 1 to 7 days earlier, not the
        // 25th itself.
        return gregorian_date(date, true);
    }

    bool calendar_date() {
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        if (fold_name(word).value_or(FoldedName{{}, 0}).view() == "of") {
            return date_of_gregorian_day();
        }
        if (rule_.calendar == RuleCalendar::julian && has_shape(word, "dd-dd")) {
            // Month and day share the Gregorian month lengths; on failure the second message
            // replaces the one that names the Gregorian calendar.
            if (!gregorian_date(word, true)) {
                return fail(quoted(word) + " is not a day of the Julian calendar");
            }
            return true;
        }
        const auto day = decimal_number(word, max_month_days);
        if (!day || *day < 1) {
            return fail(quoted(word) + " is not a day of the month");
        }
        rule_.day = *day;
        std::string_view month_words;
        if (!month(&month_words)) {
            return false;
        }
        // Has to follow month(), which sets rule_.month. No year is asked for, as the rule may
        // have none.
        if (rule_.day > calendar_month_days(rule_.calendar, rule_.month)) {
            return fail(quoted(month_words) + " has no day " + std::to_string(rule_.day) +
                        " in the " + calendar_display_name(rule_.calendar) + " calendar");
        }
        // A leading digit marks a year; a modifier starts with a sign or a keyword.
        if (!at_end() && is_digit(peek().front())) {
            return calendar_year();
        }
        return true;
    }

    // The month after the day: a number, `leap N` (Chinese), or a name of one to
    // three words; `month_words` gets the words, for messages.
    bool month(std::string_view* month_words) {
        if (at_end()) {
            return fail("a month is missing after " + quoted(words_[next_ - 1]));
        }
        const MonthNumbers numbers = calendar_month_numbers(rule_.calendar);
        const std::size_t first = next_;
        if (rule_.calendar == RuleCalendar::chinese && folded_peek() == "leap") {
            ++next_;
            rule_.leap_month = true;
        }
        // Empty when `leap` was the last word; the message at the end then quotes `leap` itself.
        const std::string_view word = peek();
        if (numbers.by_number && !word.empty() && is_digit(word.front())) {
            const auto number = decimal_number(word, numbers.last);
            if (!number || *number < numbers.first) {
                return fail(quoted(word) + " is not a month of the " +
                            calendar_display_name(rule_.calendar) + " calendar");
            }
            ++next_;
            rule_.month = *number;
            *month_words = word;
            return true;
        }
        if (rule_.calendar != RuleCalendar::chinese) {
            constexpr std::size_t most_words = 3;
            std::string joined;
            // Tries one word, then two, then three, joined without blanks; the shortest that makes
            // a name wins, and the cursor moves only then.
            for (std::size_t n = 0; n < most_words && first + n < count_; ++n) {
                joined += words_[first + n];
                const auto name = fold_name(joined);
                if (const auto found = name ? calendar_month_by_name(rule_.calendar, name->view())
                                            : std::nullopt) {
                    next_ = first + n + 1;
                    // The words are views of one stretch of characters, so a view from the start
                    // of the first to the end of the last also holds the blanks between them.
                    rule_.month = *found;
                    *month_words = std::string_view(
                        words_[first].data(),
                        static_cast<std::size_t>(words_[first + n].end() - words_[first].begin()));
                    return true;
                }
            }
        }
        return fail(quoted(word.empty() ? words_[next_ - 1] : word) + " is not a month of the " +
                    calendar_display_name(rule_.calendar) + " calendar");
    }

    bool calendar_year() {
        const std::string_view word = words_[next_++];
        const auto year = decimal_number(word, max_calendar_year);
        if (!year || *year < 1) {
            return fail(quoted(word) + " is not a year");
        }
        std::int32_t start =
            calendar_month_start(rule_.calendar, *year, rule_.month, rule_.leap_month);
        // A leap month the year lacks becomes the regular month of its number, the same choice
        // wanted_month makes when the rule is matched.
        if (start == 0 && rule_.leap_month) {
            start = calendar_month_start(rule_.calendar, *year, rule_.month, false);
        }
        if (start == 0) {
            return fail(quoted(word) + " is not a year of the " +
                        calendar_display_name(rule_.calendar) + " calendar's range");
        }
        rule_.year = *year;
        // The origin is the month's start plus the day less one: day 30 of a 29-day month lands on
        // the first of the next, where the rule falls too.
        rule_.origin_gregorian_year = historical_year(civil_from_sdn(start + rule_.day - 1).year);
        return true;
    }

    bool date_of_gregorian_day() {
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        if (!has_shape(word, "dddd-dd-dd") || !gregorian_date(word, false)) {
            return fail(quoted(word) + " is not a day YYYY-MM-DD");
        }
        // gregorian_date() has put the Gregorian date in the rule; it serves as input here and is
        // then overwritten by the calendar's own date. origin_gregorian_year keeps the Gregorian
        // year.
        const std::int32_t sdn =
            static_cast<std::int32_t>(sdn_from_civil(rule_.year, rule_.month, rule_.day));
        const CalendarDate date = calendar_date_of(rule_.calendar, sdn);
        if (date.year == 0) {
            return fail(quoted(word) + " is outside the " + calendar_display_name(rule_.calendar) +
                        " calendar's range");
        }
        rule_.year = date.year;
        rule_.month = date.month;
        rule_.day = date.day;
        rule_.leap_month = date.leap_month;
        return true;
    }

    // The order is fixed: offset, `if` moves, `since`, `until`. In `until 2010 since 2000` the
    // word `since` is left over and refused.
    bool modifiers() {
        if (!at_end()) {
            if (const auto days = signed_number(peek(), max_offset_days)) {
                ++next_;
                rule_.offset = *days;
            }
        }
        while (!at_end() && folded_peek() == "if") {
            ++next_;
            if (!shift()) {
                return false;
            }
        }
        if (!bound("since", &rule_.since) || !bound("until", &rule_.until)) {
            return false;
        }
        // Without a year of its own a rule counts its years from `since`.
        if (rule_.year == no_year && rule_.since != no_year) {
            // age_of keeps the same order: the rule's own year first, then `since`.
            rule_.origin_gregorian_year = rule_.since;
        }
        if (!at_end()) {
            return fail(quoted(peek()) + " is not understood here");
        }
        // Equal years pass and leave a rule of one year.
        if (rule_.since != no_year && rule_.until != no_year && rule_.until < rule_.since) {
            return fail("`until " + std::to_string(rule_.until) + "` is before `since " +
                        std::to_string(rule_.since) + "`");
        }
        return true;
    }

    bool shift() {
        if (rule_.shift_count == static_cast<std::int32_t>(max_rule_shifts)) {
            return fail("more than seven `if`");
        }
        // The order of the moves matters: moved() applies the first whose weekday fits and ignores
        // the rest.
        RuleShift& shift = rule_.shifts[static_cast<std::size_t>(rule_.shift_count)];
        if (!weekday_word(&shift.weekday)) {
            return false;
        }
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        const auto days = signed_number(word, max_shift_days);
        if (!days || *days == 0) {
            return fail(quoted(word) + " is not a move of +1 to +9 or -1 to -9 days");
        }
        shift.days = *days;
        // Counted only once both weekday and days are read, so a half-read move is never applied.
        ++rule_.shift_count;
        return true;
    }

    // A missing keyword is a success that leaves `*year` as it was; false means the keyword came
    // without a valid year.
    bool bound(std::string_view keyword, std::int32_t* year) {
        if (at_end() || folded_peek() != keyword) {
            return true;
        }
        ++next_;
        std::string_view word;
        if (!take(&word)) {
            return false;
        }
        const auto value = decimal_number(word, max_gregorian_year);
        if (!value || *value < 1) {
            return fail(quoted(word) + " is not a year from 1 to 9999");
        }
        *year = *value;
        return true;
    }

    Rule& rule_;
    // Only the first count_ are set: a line has a few words, and the room is
    // left as it is.
    std::array<std::string_view, max_words> words_;
    std::size_t count_ = 0;
    // The next word to read; never beyond count_.
    std::size_t next_ = 0;
    bool too_many_ = false;
    FoldedName folded_{{}, 0};
    std::string error_;
};

} // namespace

RuleReading read_rule(std::string_view line) {
    RuleReading reading;
    constexpr std::size_t kind_at = 1;
    // A line too short to have a letter gives '\0', which matches no kind.
    const char letter = line.size() > kind_at ? line[kind_at] : '\0';
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    bool known = false;
    for (const KindLetter& kind : kind_letters) {
        if (kind.letter == lower) {
            reading.rule.kind = kind.kind;
            known = true;
        }
    }
    // The length is tested before the character after the letter is read. That character must be
    // blank, so `=Birthday` is refused.
    if (!known || line.size() == kind_at + 1 || !is_blank(line[kind_at + 1])) {
        reading.error = "the kind after `=` is not B, S or R";
        return reading;
    }
    const std::string_view rest = line.substr(kind_at + 1);
    // The first colon followed by a space divides the line: the one in `utc+5:30` does not, and
    // later ones belong to the text.
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) {
        reading.error = "no `: ` between the date and the text";
        return reading;
    }
    std::string_view text = rest.substr(colon + 2);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        reading.error = "no text after `: `";
        return reading;
    }
    reading.rule.text = text;
    reading.error = WhenReader(rest.substr(0, colon), &reading.rule).read();
    reading.ok = reading.error.empty();
    return reading;
}
