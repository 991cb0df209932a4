/*
 * Reads the query string of a gateway request into a Query, writes a Query back as the text of a
 * link, and counts the command-line arguments that only repeat the query. parse_query cuts the
 * text at each "&" and gives the pieces to take_pair, which decodes one, finds its key in
 * query_keys and calls the function held there. Those functions return a message, empty on
 * success, and write to the Query only once their value has passed. The first message ends the
 * parse, and a second, lenient pass then recovers just the format.
 */
#include "front/request.h"

#include "dates/cal.h"
#include "dates/civil.h"
#include "dates/date_range.h"
#include "dates/scaldate.h"
#include "library/json_text.h"
#include "library/text.h"
#include "state/state.h"

#include <cstring>

namespace {

// A first bound that holds for every month; gregorian_check_date later settles whether the month
// has that day.
constexpr std::int32_t longest_month = 31;
constexpr std::size_t most_year_digits = 7; // as many as a supported year has

constexpr int hex_base = 16;
constexpr int first_hex_letter = 10; // the value of "a"

// The value of a hexadecimal digit, either case; -1 for any other byte.
int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    const char lower = ascii_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + first_hex_letter : -1;
}

// The byte of the percent escape at `text[at]`, "%" and two hexadecimal
// digits; -1 when there is none.
int escaped_byte(const std::string& text, std::size_t at) {
    // Both digits must lie inside the text: "%2D" at 0 has its last digit at index 2 of 3, while
    // "%2" stops here.
    if (text[at] != '%' || at + 2 >= text.size()) {
        return -1;
    }
    const int high = hex_value(text[at + 1]);
    // A bad first digit makes `low` -1 too, so the one test below covers both; "2D" gives 2 * 16 +
    // 13 = 45, the "-".
    const int low = high >= 0 ? hex_value(text[at + 2]) : -1;
    return low < 0 ? -1 : high * hex_base + low;
}

// Percent-decodes `text`; false on a "%" not followed by two hexadecimal digits.
bool percent_decode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        const int byte = escaped_byte(text, i);
        if (byte < 0) {
            return false;
        }
        decoded += static_cast<char>(byte);
        // Skips the two digits, and the loop's own step the "%"; a decoded byte is not looked at
        // again, so "%2541" becomes "%41".
        i += 2;
    }
    return true;
}

// A word of a search-string query as a server passes it: its escapes decoded, a
// "%" of none kept, and cut where a NUL ends it as an argument.
std::string search_word(const std::string& word) {
    std::string decoded;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const int byte = escaped_byte(word, i);
        if (byte < 0) {
            decoded += word[i];
            continue;
        }
        if (byte == 0) {
            break;
        }
        decoded += static_cast<char>(byte);
        i += 2;
    }
    return decoded;
}

// What Apache puts a backslash before, lest a shell read it.
constexpr char shell_metacharacters[] = "&;`'\"|*?~<>^()[]{}$\\\n";

// `word` as Apache passes it; a search word holds no NUL.
std::string shell_escaped(const std::string& word) {
    return backslash_escaped(word, shell_metacharacters);
}

// Reads `count` digits of `text` from `start`; false when one is no digit.
bool read_digits(const std::string& text, std::size_t start, std::size_t count,
                 std::int32_t& value) {
    // On false `value` may hold the digits read so far, so it counts only after true.
    value = 0;
    if (start + count > text.size()) {
        return false;
    }
    for (std::size_t i = start; i < start + count; ++i) {
        if (!is_digit(text[i])) {
            return false;
        }
        value = value * 10 + (text[i] - '0'); // < 10^most_year_digits
    }
    return true;
}

const char date_form[] = "write the date as YYYY-MM-DD, for instance date=2003-06-14";

// "[+-]Y...-MM-DD", the year of one to seven digits, read as it stands; only the
// form iso_date writes is then taken.
std::string take_date(const std::string& value, Query& query) {
    const bool signed_year = !value.empty() && (value[0] == '-' || value[0] == '+');
    const std::size_t year_start = signed_year ? 1 : 0;
    // The search starts past a sign, so that a leading "-" is not taken for the end of the year:
    // in "-0043-03-15" the year ends at index 5.
    const std::size_t year_end = value.find('-', year_start);
    std::int32_t year = 0; // astronomical: [-9999999, 9999999]
    std::int32_t month = 0;
    std::int32_t day = 0;
    const std::size_t year_digits = year_end == std::string::npos ? 0 : year_end - year_start;
    // The order matters: a missing "-" gives 0 digits and stops before `year_end` is used in sums,
    // and the exact length is checked before the month and day are indexed.
    if (year_digits == 0 || year_digits > most_year_digits ||
        value.size() != year_end + sizeof "-MM-DD" - 1 ||
        !read_digits(value, year_start, year_digits, year) ||
        !read_digits(value, year_end + 1, 2, month) || value[year_end + 3] != '-' ||
        !read_digits(value, year_end + 4, 2, day)) {
        return "The date `" + value + "` is malformed: " + date_form;
    }
    if (value[0] == '-') {
        year = -year;
    }
    // The astronomical year 0 is 1 BC.
    const std::int32_t historical = historical_year(year);
    // Writing the day back and comparing refuses other spellings of it: "+2003-06-14" reads as the
    // year 2003, which iso_date writes without a sign.
    if (month < 1 || month > static_cast<std::int32_t>(months_in_year) || day < 1 ||
        day > longest_month || iso_date(historical, month, day) != value) {
        return "The date `" + value + "` is malformed: " + date_form;
    }
    // Catches days such as 30 February, which pass the bound of 31 above.
    if (!gregorian_check_date(historical, month, day)) {
        return "There is no day " + value + " in the calendar";
    }
    if (!date_supported(historical, month, day)) {
        return "The date " + value + " is outside the dates shown, " +
               iso_date(earliest_year, 1, 1) + " to " + iso_date(latest_year, 12, 31);
    }
    query.dated = true;
    query.date = {historical, month, day};
    return "";
}

std::string take_ahead(const std::string& value, Query& query) {
    std::int32_t days = 0; // [0, 999]
    // At most three digits and no leading zero: "0" and "30" pass, "07" and an empty value do not.
    const bool digits = !value.empty() && value.size() <= 3 &&
                        read_digits(value, 0, value.size(), days) &&
                        (value[0] != '0' || value.size() == 1);
    if (!digits || days > most_days_ahead) {
        return "The key `ahead` takes a number of days from 0 to " +
               std::to_string(most_days_ahead) + ", not `" + value + "`";
    }
    // Kept apart from the number because 0 is a valid choice, which a link must repeat as
    // "ahead=0".
    query.ahead_given = true;
    query.ahead = days;
    return "";
}

// "ages" and "ages=" look the same here, since take_pair leaves the value empty when there is no
// "=".
std::string take_ages(const std::string& value, Query& query) {
    if (!value.empty()) {
        return "The key `ages` takes no value";
    }
    query.ages = true;
    return "";
}

struct FormatName {
    const char* name;
    Format format;
};

// Serves both the lookup and the list of names in the refusal, so a format added here appears in
// both.
constexpr FormatName format_names[] = {
    {"html", Format::html},
    {"json", Format::json},
    {"ics", Format::ics},
};

std::string take_format(const std::string& value, Query& query) {
    std::string names;
    for (const FormatName& known : format_names) {
        if (value == known.name) {
            query.format_given = true;
            query.format = known.format;
            return "";
        }
        names += std::string(names.empty() ? "" : ", ") + known.name;
    }
    return "The key `format` takes " + names + ", not `" + value + "`";
}

// Whether the "=" may be left out. `needed` asks only for the "=" itself: "date=" gets through to
// take_date, which refuses the empty value.
enum class Value {
    needed,
    optional,
};

struct QueryKey {
    const char* name;
    Value value;
    std::string (*take)(const std::string& value, Query& query);
};

// A key's index here is also its index in the `seen` array of parse_query. The message for an
// unknown key spells out the names by itself and must change with this table.
const QueryKey query_keys[] = {
    {"date", Value::needed, take_date},
    {"ahead", Value::needed, take_ahead},
    {"ages", Value::optional, take_ages},
    {"format", Value::needed, take_format},
};

// Takes one pair into `query`; the problem with it, or empty.
std::string take_pair(const std::string& pair, bool (&seen)[std::size(query_keys)], Query& query) {
    if (pair.empty()) {
        return "The query string holds an empty pair (\"&\" at an end or two in a row)";
    }
    // The pair is split at its first "=" before decoding, so an escaped "%3D" is part of the key
    // or value. Without "=", `equals` is npos and the whole pair is the key.
    const std::size_t equals = pair.find('=');
    std::string key;
    std::string value;
    if (!percent_decode(pair.substr(0, equals), key) ||
        (equals != std::string::npos && !percent_decode(pair.substr(equals + 1), value))) {
        return "The pair `" + pair +
               "` holds a \"%\" that is not followed by two hexadecimal digits";
    }
    for (std::size_t k = 0; k < std::size(query_keys); ++k) {
        const QueryKey& known = query_keys[k];
        if (key != known.name) {
            continue;
        }
        // Compared after decoding, so "date" and "%64ate" count as the same key given twice.
        if (seen[k]) {
            return "The key `" + key + "` is given twice";
        }
        seen[k] = true;
        if (known.value == Value::needed && equals == std::string::npos) {
            return "The key `" + key + "` needs a value, as in `" + key + "=...`";
        }
        return known.take(value, query);
    }
    return "The key `" + key + "` is unknown: the page takes date, ahead, ages and format";
}

} // namespace

namespace {

// The format of the first pair of key "format" with a known value in `query`,
// whatever the other pairs are, into `into`; nothing when there is none.
void take_asked_format(const std::string& query, Query& into) {
    // The last pair ends at the size of the query, which sets `start` one past it and ends the
    // loop.
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        std::string key;
        std::string value;
        // Pairs that fail any step are passed over, as take_format writes nothing for an unknown
        // name: "format=xml&format=json" yields json.
        if (equals != std::string::npos && percent_decode(pair.substr(0, equals), key) &&
            key == "format" && percent_decode(pair.substr(equals + 1), value) &&
            take_format(value, into).empty()) {
            return;
        }
        start = end + 1;
    }
}

} // namespace

QueryParse parse_query(const char* text) {
    QueryParse result;
    if (text == nullptr) {
        result.ok = true;
        return result;
    }
    // Looks at one byte more than is allowed, enough to tell 256 bytes from too many without
    // walking the rest.
    const std::size_t length = strnlen(text, longest_query + 1);
    if (length > longest_query) {
        result.problem =
            "The query string is longer than " + std::to_string(longest_query) + " characters";
        return result;
    }
    if (length == 0) {
        result.ok = true;
        return result;
    }
    // A script that ends each pair with its "&" leaves one after the last: no pair.
    const bool trailing_and = length > 1 && text[length - 1] == '&';
    // Only one "&" is dropped: "ages&&" still ends in an empty pair and is refused, as is a lone
    // "&", which the length test keeps.
    const std::string query(text, trailing_and ? length - 1 : length);
    bool seen[std::size(query_keys)] = {};
    std::size_t start = 0;
    while (true) {
        const std::size_t end = query.find('&', start);
        // At the last pair `end` is npos, and substr cuts the oversized count down to what is
        // left.
        result.problem = take_pair(query.substr(start, end - start), seen, result.query);
        if (!result.problem.empty()) {
            // Pairs before the bad one may already have been stored; they are cleared so that a
            // refused query leaves no date or number behind. The format is then sought in the
            // whole query, also after the bad pair.
            result.query = {};
            take_asked_format(query, result.query);
            return result;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    result.ok = true;
    return result;
}

std::string query_text_undated(const Query& query) {
    std::string text;
    if (query.ahead_given) {
        text += "&ahead=" + std::to_string(query.ahead);
    }
    if (query.ages) {
        text += "&ages";
    }
    // Each piece begins with "&", so the first one is cut off; an empty text is returned as it is,
    // since substr(1) would throw on it.
    return text.empty() ? text : text.substr(1);
}

std::string query_text(const Query& query, const QueryDate& date) {
    const std::string rest = query_text_undated(query);
    std::string day = iso_date(date.year, date.month, date.day);
    // A "+" in a query string is read as a blank by much software.
    if (day[0] == '+') {
        // percent_decode turns this back into "+", so the link reads back as the same day.
        day.replace(0, 1, "%2B");
    }
    return "date=" + day + (rest.empty() ? "" : "&" + rest);
}

// `before` receives the neighbouring day even when the result is false, so a caller must check the
// result before using it.
bool previous_day(const QueryDate& date, QueryDate& before) {
    before = date;
    gregorian_day_before(before.year, before.month, before.day);
    return date_supported(before.year, before.month, before.day);
}

bool next_day(const QueryDate& date, QueryDate& after) {
    after = date;
    gregorian_day_after(after.year, after.month, after.day);
    return date_supported(after.year, after.month, after.day);
}

// Compares the query's words with the last arguments: for "a+b" and the arguments "-v", "a", "b"
// the words are matched from index 1 and the result is 2. One mismatch makes it 0.
int server_made_arguments(const char* query, int count, const char* const* arguments) {
    if (query == nullptr || query[0] == '\0' || std::strchr(query, '=') != nullptr) {
        return 0;
    }
    const std::string text(query);
    // One more word than there are "+" signs; "a++b" has three, the middle one matching only an
    // empty argument.
    int words = 1;
    for (const char c : text) {
        words += c == '+' ? 1 : 0;
    }
    // Keeps the index `count - words + w` below from going negative.
    if (words > count) {
        return 0;
    }
    std::size_t start = 0;
    for (int w = 0; w < words; ++w) {
        const std::size_t end = text.find('+', start);
        const std::string word = search_word(text.substr(start, end - start));
        const char* argument = arguments[count - words + w];
        if (word != argument && shell_escaped(word) != argument) {
            return 0;
        }
        // After the last word `end` is npos and this wraps to 0, but the loop is over before
        // `start` is used again.
        start = end + 1;
    }
    return words;
}
