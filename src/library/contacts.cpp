/*
 * Turns the bytes of an address book into dates and problems, and the dates into the fixed-column
 * lines of a library file. read_contacts hands the content lines in order to a CardReader, which
 * gathers one Card at a time and settles it when the card ends, because only then are its name and
 * dates all known. end_of_file must come after the last line, or a card still open would be lost.
 * ContactsSource runs the whole conversion at its first read and then serves the resulting text in
 * pieces.
 */
#include "library/contacts.h"

#include "dates/digits.h"
#include "dates/scaldate.h"
#include "library/text.h"
#include "library/vcard_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

namespace {

std::string trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Parts that are empty or blank add no separator: "Ann", "" and "Lee" give "Ann Lee".
std::string joined_words(const std::vector<std::string>& parts) {
    std::string words;
    for (const std::string& part : parts) {
        const std::string word = trimmed(part);
        if (!word.empty()) {
            words += words.empty() ? "" : " ";
            words += word;
        }
    }
    return words;
}

// A value that splits into several parts is put together again with semicolons, so "Smith" and
// "Sons" stay one name, "Smith;Sons".
std::string formatted_name(const Property& property) {
    std::string name;
    for (const std::string& part : text_components(decoded_value(property))) {
        name += name.empty() ? "" : ";";
        name += part;
    }
    return trimmed(name);
}

// N is family; given; additional; prefixes; suffixes.
std::string structured_name(const Property& property) {
    std::vector<std::string> parts = text_components(decoded_value(property));
    // An N may have fewer than three parts; the missing ones become empty, so the indexes below
    // exist and joined_words skips them. "Lee;Ann" gives "Ann Lee".
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    return joined_words({parts[1], parts[2], parts[0]});
}

// A date property's value read as a day, or the reason it cannot be.
struct DateRead {
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t year = 0;
    // Null when the date is usable; otherwise the reason to report, and the numbers above are not
    // to be used.
    const char* problem = nullptr;
};

// An empty text does not count as digits, so read_date never takes an empty parameter for a year.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The date forms, "d" for a digit: the year-month-day and the month-day ones.
struct DateForm {
    const char* shape;
    std::size_t year_at; // npos: none
    std::size_t month_at;
    std::size_t day_at;
};

constexpr std::size_t no_year = std::string_view::npos;
// The positions count from the start of the value: in "1958-03-01" the year is at 0, the month at
// 5 and the day at 8.
constexpr DateForm date_forms[] = {
    {"dddddddd", 0, 4, 6},
    {"dddd-dd-dd", 0, 5, 8},
    {"--dddd", no_year, 2, 4},
    {"--dd-dd", no_year, 2, 5},
};
// Forms a date may take that name no day of a year: a year, a year and month, a
// day of an unnamed month.
constexpr const char* partial_forms[] = {"dddd", "dddd-dd", "---dd", "--dd"};

DateRead read_date(const Property& property) {
    DateRead read;
    // Asked before the shapes are tried, so a value declared as text is refused even when it looks
    // like a date.
    if (same_letters(param_value(property.params, "VALUE"), "text")) {
        read.problem = "date given as text";
        return read;
    }
    std::string value = trimmed(property.value);
    // Drops a time: "19580301T120000" becomes "19580301". Without a "T" the search gives npos,
    // which the minimum turns into the whole length.
    value = value.substr(0, std::min(value.find_first_of("Tt"), value.size()));
    constexpr std::size_t year_digits = 4, field_digits = 2;
    for (const DateForm& form : date_forms) {
        if (!has_shape(value, form.shape)) {
            continue;
        }
        const std::string_view text(value);
        read.month = digits_value(text.substr(form.month_at, field_digits));
        read.day = digits_value(text.substr(form.day_at, field_digits));
        read.year =
            form.year_at == no_year ? 0 : digits_value(text.substr(form.year_at, year_digits));
        const std::string_view omitted = param_value(property.params, "X-APPLE-OMIT-YEAR");
        // The year named by the parameter is a placeholder: with 1604 there, "1604-03-01" has no
        // year. This comes before the range check, which then measures the month in year 0.
        if (all_digits(omitted) && digits_value(omitted) == read.year) {
            read.year = 0;
        }
        const auto year = static_cast<std::uint32_t>(read.year);
        // The month is tested first, so that days_in_month is asked only about months 1 to 12.
        if (read.month < 1 || read.month > static_cast<std::int32_t>(months_in_year) ||
            read.day < 1 ||
            read.day > days_in_month(year, static_cast<std::uint32_t>(read.month))) {
            read.problem = "month or day out of range";
        }
        return read;
    }
    // No full form matched, so the date fails either way; this only chooses the reason, "1958-03"
    // being a date without a day.
    const bool partial = std::any_of(std::begin(partial_forms), std::end(partial_forms),
                                     [&](const char* shape) { return has_shape(value, shape); });
    read.problem = partial ? "date without a month and day" : "not a date";
    return read;
}

struct DateProperty {
    const char* name;
    EventKind kind;
};

// The place of an entry here is also its index in a card's `date_seen`. The two anniversary names
// have a flag each, so a card with both gives a date for each.
constexpr DateProperty date_properties[] = {
    {"BDAY", event_birthday},
    {"ANNIVERSARY", event_anniversary},
    {"X-ANNIVERSARY", event_anniversary},
};

// What a card has shown so far.
struct Card {
    std::size_t begin_line = 0;
    std::string begin_text;
    std::string formatted;  // FN
    std::string structured; // N
    // 0 until an FN is taken, which finish reads as "no name line to show".
    std::size_t name_line = 0;
    std::string name_text;
    std::vector<ContactDate> dates;
    // Set by the first property of each name, readable or not; later ones of that name are
    // ignored.
    bool date_seen[std::size(date_properties)] = {};
    bool date_problem = false;
};

// Follows the cards by `depth_`: 0 outside any card, 1 in a card, more in cards nested in it. The
// Contacts it fills must outlive it.
class CardReader {
  public:
    explicit CardReader(Contacts& contacts) : contacts_(contacts) {}

    void take(const ContentLine& line) {
        Property property;
        if (!parse_property(line.text, property)) {
            // A line that does not parse is passed over only when it is blank and outside a card.
            if (depth_ > 0 || !trimmed(line.text).empty()) {
                problem(line, depth_ > 0 ? "not a content line" : "line outside a card");
            }
            return;
        }
        const bool begins = same_letters(property.name, "BEGIN");
        const bool ends = same_letters(property.name, "END");
        // The BEGIN and END of anything but a card leave the depth alone, so they cannot open or
        // close one.
        if ((begins || ends) && !same_letters(trimmed(property.value), "VCARD")) {
            return;
        }
        if (begins) {
            // A card within a card (a version 2.1 AGENT) gives nothing of its own.
            if (depth_++ == 0) {
                card_ = Card{};
                card_.begin_line = line.number;
                card_.begin_text = line.text;
            }
        } else if (ends) {
            // An END without an open card is ignored; the test also keeps the unsigned depth from
            // wrapping below 0.
            if (depth_ > 0 && --depth_ == 0) {
                finish();
            }
        } else if (depth_ == 1) {
            // Properties deeper than 1 match neither this branch nor the next, and are skipped
            // without a problem.
            take_property(line, property);
        } else if (depth_ == 0) {
            problem(line, "line outside a card");
        }
    }

    void end_of_file() {
        if (depth_ > 0) {
            // A card cut short is reported, yet finish still keeps the dates it had.
            problem({card_.begin_line, card_.begin_text}, "card without END:VCARD");
            finish();
        }
    }

  private:
    void problem(const ContentLine& line, const char* reason) {
        contacts_.problems.push_back({line.number, reason, line.text});
    }

    void take_property(const ContentLine& line, const Property& property) {
        // The first FN that gives a name wins; while the name is empty, a later FN may still
        // supply it.
        if (same_letters(property.name, "FN") && card_.formatted.empty()) {
            card_.formatted = formatted_name(property);
            card_.name_line = line.number;
            card_.name_text = line.text;
            return;
        }
        if (same_letters(property.name, "N") && card_.structured.empty()) {
            card_.structured = structured_name(property);
            return;
        }
        for (std::size_t i = 0; i < std::size(date_properties); ++i) {
            if (!same_letters(property.name, date_properties[i].name) || card_.date_seen[i]) {
                continue;
            }
            card_.date_seen[i] = true;
            const DateRead read = read_date(property);
            if (read.problem != nullptr) {
                problem(line, read.problem);
                card_.date_problem = true;
            } else {
                // The name stays empty for now, since FN or N may follow the date; finish fills it
                // in.
                card_.dates.push_back(
                    {date_properties[i].kind, read.month, read.day, read.year, {}, line.number});
            }
        }
    }

    void finish() {
        const std::string& name = card_.formatted.empty() ? card_.structured : card_.formatted;
        if (card_.dates.empty()) {
            // A date that could not be read has been reported already, so the card is not reported
            // a second time for having none.
            if (!card_.date_problem) {
                const bool named = card_.name_line != 0;
                problem({named ? card_.name_line : card_.begin_line,
                         named ? card_.name_text : card_.begin_text},
                        "card without a birthday or anniversary");
            }
        } else if (name.empty()) {
            problem({card_.begin_line, card_.begin_text}, "card without a name");
        } else {
            for (ContactDate& date : card_.dates) {
                date.name = name;
                contacts_.dates.push_back(std::move(date));
            }
        }
        // Needed after end_of_file, which may arrive here with cards still open.
        depth_ = 0;
    }

    Contacts& contacts_;
    Card card_;
    std::size_t depth_ = 0;
};

} // namespace

Contacts read_contacts(std::string_view bytes) {
    Contacts contacts;
    CardReader reader(contacts);
    for (const ContentLine& line : content_lines(bytes)) {
        reader.take(line);
    }
    reader.end_of_file();
    // Problems found when a card ends may point back to its BEGIN line, behind others already
    // recorded. A stable sort keeps those of one line in the order they were found.
    std::stable_sort(
        contacts.problems.begin(), contacts.problems.end(),
        [](const ContactProblem& a, const ContactProblem& b) { return a.line < b.line; });
    return contacts;
}

bool is_contacts_name(const char* name) {
    constexpr std::string_view suffix = ".vcf";
    const std::string_view whole(name);
    // The size test keeps the subtraction from wrapping on names shorter than the suffix.
    return whole.size() >= suffix.size() &&
           same_letters(whole.substr(whole.size() - suffix.size()), suffix);
}

std::string contacts_as_lines(const Contacts& contacts) {
    std::string lines;
    for (const ContactDate& date : contacts.dates) {
        // Letter, month, day, year and blank take 10 characters and the ending zero one more,
        // given the ranges of ContactDate.
        char columns[16];
        const char letter = date.kind == event_birthday ? 'B' : 'S';
        if (date.year != 0) {
            std::snprintf(columns, sizeof columns, "%c%02d%02d%04d ", letter, date.month, date.day,
                          date.year);
        } else {
            // Five blanks stand for the four digits of the year and the separator, so the name
            // begins in the same column.
            std::snprintf(columns, sizeof columns, "%c%02d%02d     ", letter, date.month, date.day);
        }
        lines += columns;
        lines += date.name;
        lines += '\n';
    }
    return lines;
}

bool ContactsSource::convert() {
    // An address book is read whole, a block of this many bytes at a time.
    constexpr std::size_t block_size = 1 << 16;
    std::string bytes;
    char block[block_size];
    for (;;) {
        const ssize_t got = file_.read(block, sizeof block);
        // A read interrupted by a signal is tried again; other errors end the conversion with
        // `errno` as the file left it.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    lines_ = contacts_as_lines(read_contacts(bytes));
    return true;
}

ssize_t ContactsSource::read(char* buffer, std::size_t size) {
    if (!converted_) {
        try {
            if (!convert()) {
                return -1;
            }
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            return -1;
        }
        // A flag of its own, because an address book without dates gives empty `lines_` and must
        // not be converted again.
        converted_ = true;
    }
    // Once all is served the count is 0, which tells the caller of the end of the file.
    const std::size_t count = std::min(size, lines_.size() - served_);
    std::memcpy(buffer, lines_.data() + served_, count);
    served_ += count;
    return static_cast<ssize_t>(count);
}
