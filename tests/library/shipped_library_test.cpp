// The library shipped in lib/ and the example in doc/: every entry is a
// well-formed event line whose text fits one line at 80 columns, and every day
// of a leap year shows enough birthdays and anniversaries.
#include "run_tevo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// tevo run from the source folder, where "lib/" and "doc/" are the shipped files.
tevo_test::RunResult run_in_source_folder(std::vector<std::string> args) {
    tevo_test::RunOptions options;
    options.args = std::move(args);
    options.cwd = TEVO_SOURCE_DIR;
    return tevo_test::run_tevo(options);
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        static const unsigned smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Characters, not bytes: every byte that does not continue a UTF-8 sequence.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }
    return count;
}

// With "In YYYY " in front, an entry this long still takes one line at 80 columns.
constexpr std::size_t longest_text = 70;

// A text is a phrase without a full stop of its own; only an abbreviation that
// keeps its stop may end one ("Martin Luther King Jr.").
bool ends_with_full_stop(const std::string& text) {
    static const std::string kept_stops[] = {" Jr.", " Sr."};
    if (text.empty() || text.back() != '.') {
        return false;
    }
    for (const auto& kept : kept_stops) {
        if (text.size() >= kept.size() &&
            text.compare(text.size() - kept.size(), kept.size(), kept) == 0) {
            return false;
        }
    }
    return true;
}

// The fault of an entry line, or empty when it is well-formed.
std::string entry_fault(const std::string& line) {
    static const int days_in_month[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (line.size() < 12) {
        return "too short";
    }
    if (line[0] != 'B' && line[0] != 'S') {
        return "kind is not B or S";
    }
    if (!is_digit(line[1]) || !is_digit(line[2]) || !is_digit(line[3]) || !is_digit(line[4])) {
        return "month or day is not two digits";
    }
    const int month = std::stoi(line.substr(1, 2));
    const int day = std::stoi(line.substr(3, 2));
    if (month < 1 || month > 12 || day < 1 || day > days_in_month[month - 1]) {
        return "no such day";
    }
    const std::string year = line.substr(5, 4);
    const std::size_t digits = year.find_first_not_of(' ');
    if (digits == std::string::npos) {
        return "no year";
    }
    const std::string number = year.substr(digits);
    const bool negative = number[0] == '-';
    if (number.size() == (negative ? 1u : 0u) ||
        number.find_first_not_of("0123456789", negative ? 1 : 0) != std::string::npos ||
        std::stoi(number) == 0) {
        return "year is not a number other than 0";
    }
    if (line[9] != ' ') {
        return "column 10 is not blank";
    }
    if (line.back() == ' ' || line.back() == '\t' || line.back() == '\r') {
        return "trailing blank";
    }
    if (!valid_utf8(line)) {
        return "not UTF-8";
    }
    if (characters(line.substr(10)) > longest_text) {
        return "text longer than " + std::to_string(longest_text) + " characters";
    }
    if (ends_with_full_stop(line.substr(10))) {
        return "text ends with a full stop";
    }
    return "";
}

std::vector<std::filesystem::path> shipped_files() {
    std::vector<std::filesystem::path> files;
    // lib/countries/ holds the optional country files, which are rule lines.
    for (const auto& entry : std::filesystem::directory_iterator(TEVO_SOURCE_DIR "/lib")) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

TEST(ShippedLibrary, EveryEntryIsAWellFormedEventLine) {
    const auto files = shipped_files();
    ASSERT_FALSE(files.empty());
    int entries = 0;
    for (const auto& path : files) {
        std::istringstream lines(read_all(path));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            // Rule lines (the feasts) are checked with the rules.
            if (line.empty() || line[0] == '*' || line[0] == '=') {
                continue;
            }
            ++entries;
            EXPECT_EQ(entry_fault(line), "") << path.filename() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(entries, 366 * 2);
}

// The entries a report prints under its heading: the lines up to the blank
// line that ends the section, less the indented rest of a wrapped entry.
int entries_under(const std::string& out, const std::string& heading) {
    const std::size_t at = out.find("\n" + heading + "\n");
    if (at == std::string::npos) {
        return 0;
    }
    std::istringstream lines(out.substr(at + heading.size() + 2));
    int count = 0;
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        count += line[0] != ' ';
    }
    return count;
}

TEST(ShippedLibrary, EveryDayOfALeapYearHasFourBirthdaysAndThreeAnniversaries) {
    static const int days_in_month[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= days_in_month[month - 1]; ++day) {
            char date[24];
            std::snprintf(date, sizeof date, "-f%02d%02d2024", day, month);
            const auto result = run_in_source_folder({"-c", date, "-lib:lib/*"});
            SCOPED_TRACE(date);
            EXPECT_EQ(result.status, 0);
            EXPECT_GE(entries_under(result.out, "Happy Birthday to..."), 4) << result.out;
            EXPECT_GE(entries_under(result.out, "On this day..."), 3) << result.out;
            EXPECT_EQ(result.err, "");
        }
    }
}

// The README shows what `make run ARGS=-f14062003` prints: tevo run from the
// source folder, where it falls back on the shipped library.
TEST(ShippedLibrary, ReadmeExampleIsWhatTevoPrints) {
    const std::string readme = read_all(TEVO_SOURCE_DIR "/README.md");
    const std::string lead = "`make run ARGS=-f14062003` shows";
    const std::size_t at = readme.find(lead);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = readme.find("```\n", at) + 4;
    const std::size_t end = readme.find("```\n", start);
    ASSERT_NE(end, std::string::npos);
    const auto result = run_in_source_folder({"-f14062003"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, readme.substr(start, end - start));
}

// What the example file's comments promise, day by day.
TEST(ExampleLibrary, ShowsWhatItsCommentsSay) {
    const struct {
        const char* date;
        const char* shown;            // printed on that day
        const char* absent = nullptr; // not printed on that day
    } cases[] = {
        {"-f10122003", "In 1815 Ada Lovelace, mathematician, born in London\n"},
        {"-f01012003", "\nOn this day...\nNew Year's Day\n"},
        {"-f15032003", "In  -44 Julius Caesar is murdered in Rome\n"},
        {"-f13122024", "\nOn this day...\nFriday the 13th\n"},
        {"-f13122025", "", "Friday the 13th"},
        {"-f20072003",
         "In 1969 Apollo 11 lands on the Moon; Michael Collins stays in orbit aboard\n"
         "        Columbia\n"},
        {"-f01032023", "In 1792 Gioachino Rossini, composer (29 February)\n"},
        {"-f29022024", "In 1792 Gioachino Rossini, composer\n"},
        {"-f01032024", "", "Rossini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const auto result = run_in_source_folder({"-c", c.date, "-lib:doc/example.own"});
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
        if (c.absent != nullptr) {
            EXPECT_EQ(result.out.find(c.absent), std::string::npos) << result.out;
        }
    }
}

} // namespace
