// The grammar of rule lines: what each form reads into, and what a line that
// cannot be read is told.
#include "rules/rule_grammar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

namespace {

// Feeds single lines to `read_rule` and checks what comes back: for a readable line the fields of
// the rule, for any other the exact message. Two tables carry the bulk of the cases, and separate
// tests look at the modifiers and at the fields the table of good lines leaves out. The remaining
// tests cover `is_rule_line`, arbitrary bytes and overlong input, and the examples of the manual
// page, which are read from its source so that the page and the reader cannot drift apart.
struct GoodLine {
    const char* line;
    RuleKind kind;
    RuleForm form;
    // Zero stands for a form without a month, but it is also a real month in the Bahá'í calendar,
    // as in `bahai 1 0`; only the form tells the two apart.
    std::int32_t month;
    std::int32_t day;
    // The year in the rule's own calendar, such as 5740 for a Hebrew date, or `no_year` when the
    // line names none.
    std::int32_t year;
    // Everything after the first `: `, without the spaces around it; a later `: ` belongs to the
    // text, as in `time 12:30: lunch`.
    const char* text;
};

const GoodLine good_lines[] = {
    {"=B 06-14: Otto", RuleKind::birthday, RuleForm::gregorian, 6, 14, no_year, "Otto"},
    {"=b 1929-06-14: Otto", RuleKind::birthday, RuleForm::gregorian, 6, 14, 1929, "Otto"},
    {"=S 02-29: Leap day", RuleKind::anniversary, RuleForm::gregorian, 2, 29, no_year, "Leap day"},
    {"=r easter -2: Good Friday", RuleKind::reminder, RuleForm::easter, 0, 0, no_year,
     "Good Friday"},
    {"=S Orthodox-Easter: Pascha", RuleKind::anniversary, RuleForm::orthodox_easter, 0, 0, no_year,
     "Pascha"},
    {"=B hebrew 15 nisan 5740: Miriam", RuleKind::birthday, RuleForm::calendar_date, 8, 15, 5740,
     "Miriam"},
    {"=B HEBREW 14 Adar: Purim", RuleKind::birthday, RuleForm::calendar_date, 7, 14, no_year,
     "Purim"},
    {"=S hebrew 14 adar1: Purim Katan", RuleKind::anniversary, RuleForm::calendar_date, 6, 14,
     no_year, "Purim Katan"},
    {"=S hebrew 1 adarii: Adar II", RuleKind::anniversary, RuleForm::calendar_date, 7, 1, no_year,
     "Adar II"},
    {"=S islamic 12 rabi' i: Mawlid", RuleKind::anniversary, RuleForm::calendar_date, 3, 12,
     no_year, "Mawlid"},
    {"=S islamic 10 dhu al-hijja: Eid", RuleKind::anniversary, RuleForm::calendar_date, 12, 10,
     no_year, "Eid"},
    {"=S islamic 1 9: Ramadan", RuleKind::anniversary, RuleForm::calendar_date, 9, 1, no_year,
     "Ramadan"},
    {"=S bahai 1 0: Ayyam-i-Ha", RuleKind::anniversary, RuleForm::calendar_date, 0, 1, no_year,
     "Ayyam-i-Ha"},
    {"=S bahai 5 ayyamiha: fifth", RuleKind::anniversary, RuleForm::calendar_date, 0, 5, no_year,
     "fifth"},
    {"=S bahai 1 'ala': Fast", RuleKind::anniversary, RuleForm::calendar_date, 19, 1, no_year,
     "Fast"},
    {"=S bahai 1 \xE2\x80\x98"
     "Al\xC3\xA1\xE2\x80\x99: Fast",
     RuleKind::anniversary, RuleForm::calendar_date, 19, 1, no_year, "Fast"},
    {"=S bahai 5 sultan: Sultan", RuleKind::anniversary, RuleForm::calendar_date, 17, 5, no_year,
     "Sultan"},
    {"=S chinese 15 8: Mid-Autumn", RuleKind::anniversary, RuleForm::calendar_date, 8, 15, no_year,
     "Mid-Autumn"},
    {"=S chinese 1 leap 4: leap", RuleKind::anniversary, RuleForm::calendar_date, 4, 1, no_year,
     "leap"},
    {"=S persian 1 farvardin: Nowruz", RuleKind::anniversary, RuleForm::calendar_date, 1, 1,
     no_year, "Nowruz"},
    {"=S ethiopian 17 meskerem: Meskel", RuleKind::anniversary, RuleForm::calendar_date, 1, 17,
     no_year, "Meskel"},
    {"=S coptic 29 koiak: Christmas", RuleKind::anniversary, RuleForm::calendar_date, 4, 29,
     no_year, "Christmas"},
    {"=S french 1 vendemiaire: New year", RuleKind::anniversary, RuleForm::calendar_date, 1, 1,
     no_year, "New year"},
    {"=S julian 12-25: Christmas", RuleKind::anniversary, RuleForm::calendar_date, 12, 25, no_year,
     "Christmas"},
    {"=S julian 25 dec: Christmas", RuleKind::anniversary, RuleForm::calendar_date, 12, 25, no_year,
     "Christmas"},
    {"=B hebrew of 1980-04-01: Miriam", RuleKind::birthday, RuleForm::calendar_date, 8, 15, 5740,
     "Miriam"},
    {"=S every wednesday: Choir", RuleKind::anniversary, RuleForm::every_weekday, 0, 0, no_year,
     "Choir"},
    {"=R last fri: Payday", RuleKind::reminder, RuleForm::nth_weekday, 0, 0, no_year, "Payday"},
    {"=S 2nd sun may: Mother's Day", RuleKind::anniversary, RuleForm::nth_weekday, 5, 0, no_year,
     "Mother's Day"},
    {"=S sun after 11-26 -28: Advent", RuleKind::anniversary, RuleForm::weekday_after, 11, 26,
     no_year, "Advent"},
    {"=S sat before 12-25: Shopping", RuleKind::anniversary, RuleForm::weekday_before, 12, 25,
     no_year, "Shopping"},
    {"=R every 1: Rent", RuleKind::reminder, RuleForm::every_day_of_month, 0, 1, no_year, "Rent"},
    {"=S march-equinox: Equinox", RuleKind::anniversary, RuleForm::solar_term, 0, 0, no_year,
     "Equinox"},
    {"=S solar-term 15: Qingming", RuleKind::anniversary, RuleForm::solar_term, 0, 0, no_year,
     "Qingming"},
    {"=S full-moon: Full moon", RuleKind::anniversary, RuleForm::full_moon, 0, 0, no_year,
     "Full moon"},
    {"=S  07-04   if sat -1 if sun +1 since 1870 until 2100:  Independence Day ",
     RuleKind::anniversary, RuleForm::gregorian, 7, 4, no_year, "Independence Day"},
    {"=S 07-04: time 12:30: lunch", RuleKind::anniversary, RuleForm::gregorian, 7, 4, no_year,
     "time 12:30: lunch"},
};

TEST(RuleGrammar, ReadsEveryForm) {
    for (const GoodLine& good : good_lines) {
        const RuleReading reading = read_rule(good.line);
        // Stops the test at the first line that cannot be read, because the fields below would
        // then say nothing about the line.
        ASSERT_TRUE(reading.ok) << good.line << ": " << reading.error;
        EXPECT_EQ(reading.rule.kind, good.kind) << good.line;
        // Offsets, shifts and the leap mark are not compared here, so `easter -2` passes on its
        // form alone; the two tests below check such fields.
        EXPECT_EQ(reading.rule.form, good.form) << good.line;
        EXPECT_EQ(reading.rule.month, good.month) << good.line;
        EXPECT_EQ(reading.rule.day, good.day) << good.line;
        EXPECT_EQ(reading.rule.year, good.year) << good.line;
        EXPECT_EQ(reading.rule.text, good.text) << good.line;
    }
}

TEST(RuleGrammar, ReadsTheModifiers) {
    const RuleReading reading =
        read_rule("=S sun after 11-26 -28 if sat -1 if SUN +1 since 1990 until 2040: x");
    ASSERT_TRUE(reading.ok) << reading.error;
    // Weekdays count from Sunday as 0, which makes Saturday 6 in the shifts below.
    EXPECT_EQ(reading.rule.weekday, 0);
    EXPECT_EQ(reading.rule.offset, -28);
    // Fatal, since the entries of `shifts` read below mean something only when the line has filled
    // two of them.
    ASSERT_EQ(reading.rule.shift_count, 2);
    EXPECT_EQ(reading.rule.shifts[0].weekday, 6);
    EXPECT_EQ(reading.rule.shifts[0].days, -1);
    EXPECT_EQ(reading.rule.shifts[1].weekday, 0);
    EXPECT_EQ(reading.rule.shifts[1].days, 1);
    EXPECT_EQ(reading.rule.since, 1990);
    EXPECT_EQ(reading.rule.until, 2040);
}

TEST(RuleGrammar, KeepsTheOriginsGregorianYear) {
    // 15 Nisan 5740 was 1 April 1980, so the origin is kept as 1980 next to the Hebrew year.
    EXPECT_EQ(read_rule("=B hebrew 15 nisan 5740: x").rule.origin_gregorian_year, 1980);
    // Chinese years are written by the Gregorian year they begin in, so the number passes through
    // unchanged.
    EXPECT_EQ(read_rule("=B chinese 1 1 2000: x").rule.origin_gregorian_year, 2000);
    EXPECT_EQ(read_rule("=B 1929-06-14: x").rule.origin_gregorian_year, 1929);
    // 22 March 2023 was the first day of the leap second month, and the date taken over through
    // `of` must keep that mark.
    EXPECT_EQ(read_rule("=B chinese of 2023-03-22: x").rule.leap_month, true);
    EXPECT_EQ(read_rule("=S solar-term 285: x").rule.degrees, 285);
    // The sign covers the minutes too: -(9 * 60 + 30) = -570, where applying it to the hours alone
    // would give -510.
    EXPECT_EQ(read_rule("=S full-moon utc-9:30: x").rule.zone_minutes, -570);
    EXPECT_TRUE(read_rule("=S full-moon utc-9:30: x").rule.fixed_zone);
    EXPECT_EQ(read_rule("=S 3rd mon: x").rule.nth, 3);
    // Counting from the end of the month is held as a negative number, so `last` is -1.
    EXPECT_EQ(read_rule("=S last mon: x").rule.nth, -1);
}

struct BadLine {
    const char* line;
    // The whole message, compared character for character, including the word it quotes from the
    // line; rewording a message in the reader means changing it here.
    const char* error;
};

// 02-29 without a year is a valid date, but with a year it must exist, so 1999-02-29 is refused. A
// number too large for `every` is reported as an unknown weekday, because a weekday is the other
// thing that may follow. Hebrew months must be named: `8` is refused although Nisan is held as 8,
// while Islamic months may be numbers. `until` closes the line, so a `since` after it is not
// understood. The last line has eight `if`, one more than a rule takes.
const BadLine bad_lines[] = {
    {"=X 06-14: x", "the kind after `=` is not B, S or R"},
    {"=B06-14: x", "the kind after `=` is not B, S or R"},
    {"=B", "the kind after `=` is not B, S or R"},
    {"=B 06-14 x", "no `: ` between the date and the text"},
    {"=B 06-14:x", "no `: ` between the date and the text"},
    {"=B 06-14:   ", "no text after `: `"},
    {"=B : x", "no date before `: `"},
    {"=B 02-30: x", "`02-30` is not a day of the Gregorian calendar"},
    {"=B 13-01: x", "`13-01` is not a day of the Gregorian calendar"},
    {"=B 1999-02-29: x", "`1999-02-29` is not a day of the Gregorian calendar"},
    {"=B 0000-01-01: x", "`0000-01-01` is not a day of the Gregorian calendar"},
    {"=B tomorrow: x", "`tomorrow` is not a date"},
    {"=B every fooday: x", "`fooday` is not a weekday"},
    {"=B every 32: x", "`32` is not a weekday"},
    {"=B every: x", "a word is missing after `every`"},
    {"=B 6th fri: x", "`6th` is not a date"},
    {"=B 2nd fri smarch: x", "`smarch` is not understood here"},
    {"=B fri after 12-32: x", "`12-32` is not a day of the Gregorian calendar"},
    {"=B fri around 12-24: x", "`around` is not `after` or `before`"},
    {"=B fri after christmas: x", "`christmas` is not a day MM-DD"},
    {"=B hebrew 15 8: x", "`8` is not a month of the Hebrew calendar"},
    {"=B hebrew 30 tevet: x", "`tevet` has no day 30 in the Hebrew calendar"},
    {"=B hebrew 15: x", "a month is missing after `15`"},
    {"=B hebrew nisan 15: x", "`nisan` is not a day of the month"},
    {"=B islamic 1 13: x", "`13` is not a month of the Islamic calendar"},
    {"=B islamic 30 safar: x", "`safar` has no day 30 in the Islamic calendar"},
    {"=B persian 32 1: x", "`32` is not a day of the month"},
    {"=B bahai 6 0: x", "`0` has no day 6 in the Bahá'í calendar"},
    {"=B bahai 1 20: x", "`20` is not a month of the Bahá'í calendar"},
    {"=B chinese 1 first: x", "`first` is not a month of the Chinese calendar"},
    {"=B chinese 1 leap: x", "`leap` is not a month of the Chinese calendar"},
    {"=B persian 1 1 9999: x", "`9999` is not a year of the Persian calendar's range"},
    {"=B french 1 1 200: x", "`200` is not a year of the French Republican calendar's range"},
    {"=B julian 02-30: x", "`02-30` is not a day of the Julian calendar"},
    {"=B hebrew of 06-14: x", "`06-14` is not a day YYYY-MM-DD"},
    {"=B chinese of 0999-01-01: x", "`0999-01-01` is outside the Chinese calendar's range"},
    {"=B solar-term 20: x", "`20` is not a multiple of 15 degrees from 0 to 345"},
    {"=B solar-term 360: x", "`360` is not a multiple of 15 degrees from 0 to 345"},
    {"=B solar-term 15 utc+15: x", "`utc+15` is not an offset from UT of up to 14 hours"},
    {"=B new-moon utc+1:60: x", "`utc+1:60` is not an offset from UT of up to 14 hours"},
    {"=B new-moon utc+: x", "`utc+` is not understood here"},
    {"=B 06-14 +1000: x", "`+1000` is not understood here"},
    {"=B 06-14 if sat: x", "a word is missing after `sat`"},
    {"=B 06-14 if sat 1: x", "`1` is not a move of +1 to +9 or -1 to -9 days"},
    {"=B 06-14 if sat +10: x", "`+10` is not a move of +1 to +9 or -1 to -9 days"},
    {"=B 06-14 if noday +1: x", "`noday` is not a weekday"},
    {"=B 06-14 since 1990 +1: x", "`+1` is not understood here"},
    {"=B 06-14 until 1990 since 1980: x", "`since` is not understood here"},
    {"=B 06-14 since 2000 until 1990: x", "`until 1990` is before `since 2000`"},
    {"=B 06-14 since: x", "a word is missing after `since`"},
    {"=B 06-14 since 0: x", "`0` is not a year from 1 to 9999"},
    {"=B 06-14 if sun +1 if sun +1 if sun +1 if sun +1 if sun +1 if sun +1 if sun +1 if sun "
     "+1: x",
     "more than seven `if`"},
};

TEST(RuleGrammar, SaysWhatItDidNotUnderstand) {
    for (const BadLine& bad : bad_lines) {
        const RuleReading reading = read_rule(bad.line);
        // Not fatal, so one run shows every line whose answer has changed.
        EXPECT_FALSE(reading.ok) << bad.line;
        EXPECT_EQ(reading.error, bad.error) << bad.line;
    }
}

TEST(RuleGrammar, TellsRuleLinesApart) {
    EXPECT_TRUE(is_rule_line("=B 06-14: x"));
    // The letter alone does not make a rule line; it is the leading `=` that counts, and an empty
    // line has none.
    EXPECT_FALSE(is_rule_line("B06141929 Otto"));
    EXPECT_FALSE(is_rule_line(""));
}

TEST(RuleGrammar, TakesAnyBytesWithoutHarm) {
    std::string line = "=S ";
    // Zero is left out and every other byte value comes once. Where `char` is signed, the bytes
    // from 128 up become negative, which would trip code that uses them unchanged as an index or
    // hands them to the character functions.
    for (int byte = 1; byte < 256; ++byte) {
        line += static_cast<char>(byte);
    }
    // In this run of bytes the colon is followed by a semicolon and not a space, so the line has
    // no separator between date and text.
    EXPECT_FALSE(read_rule(line).ok);
    // The added `: ` gives the line a separator and a text, so this time the bytes themselves have
    // to be refused as a date.
    EXPECT_FALSE(read_rule(line + ": x").ok);
    // Long input is refused too, here as a line that does not even begin with `=`, and below as a
    // date made of nothing but spaces.
    EXPECT_FALSE(read_rule(std::string(5000, 'a') + ": x").ok);
    EXPECT_FALSE(read_rule("=S " + std::string(5000, ' ') + ": x").ok);
}

} // namespace

namespace {

// The examples of the manual page's RULE LINES, as roff writes them.
TEST(RuleGrammar, ReadsTheManualPagesExamples) {
    // The path is joined by the compiler from neighbouring string literals, so `TEVO_SOURCE_DIR`
    // must be defined as a quoted string.
    std::ifstream page(TEVO_SOURCE_DIR "/doc/tevo.1.in");
    ASSERT_TRUE(page.good());
    bool in_section = false;
    int examples = 0;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH")) {
            // Each `.SH` line opens a section, so this switches the flag on at the wanted heading
            // and off again at the next one.
            in_section = line == ".SH RULE LINES";
        }
        if (!in_section || !line.starts_with("=")) {
            continue;
        }
        // roff writes the hyphen as `\-` and the apostrophe as `\(aq`; they are turned back into
        // what a user would type, so `easter \-2` is read as `easter -2`.
        for (const auto& [roff, text] : {std::pair<std::string, std::string>{"\\-", "-"},
                                         std::pair<std::string, std::string>{"\\(aq", "'"}}) {
            // Searching from the start after each replacement still comes to an end, since neither
            // replacement contains the sequence it replaces.
            for (std::size_t at = line.find(roff); at != std::string::npos; at = line.find(roff)) {
                line.replace(at, roff.size(), text);
            }
        }
        const RuleReading reading = read_rule(line);
        EXPECT_TRUE(reading.ok) << line << ": " << reading.error;
        ++examples;
    }
    // Without a lower bound the test would pass with nothing read if the section were renamed or
    // its examples no longer began with `=`.
    EXPECT_GE(examples, 5);
}

} // namespace
