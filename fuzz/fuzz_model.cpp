// The reader and the sort against a model of the library format written from its
// description alone: a line ends at its line feed, a carriage return just before
// it is dropped, a line keeps its first 1023 characters (line feed counted) and
// then needs more than 12 of them, its content ends at a carriage return or NUL
// byte, "*" begins a comment; columns 1 to 10 hold the kind, month, day, year and
// weekday fields, each a number of its own characters; a "C" line joins its text
// to the event before it, which takes its year and kind; 29 February counts on 1
// March of a common year; the report is ordered by year, then by the text with A
// to Z folded, equal records in the reverse of their reading order.
//
// The input picks the day, the sections and where the library is cut into two
// files; the rest is the library, in which every "%D" stands for the selected
// day's MMDD, so that the fuzzer reaches the lines of the day without guessing
// them.
#include "fuzz_support.h"

#include "library/library.h"
#include "library/lls.h"
#include "library/report_days.h"
#include "state/selected_day.h"
#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using tevo_fuzz::check;

namespace {

struct ModelEvent {
    std::int32_t year;
    std::int32_t kind;
    std::string text;
    bool operator==(const ModelEvent&) const = default;
};

struct Day {
    std::int32_t year; // historical: no year 0
    std::int32_t month;
    std::int32_t day;
    std::int32_t weekday; // 0 for Sunday
};

constexpr std::int32_t birthday = 3;
constexpr std::int32_t anniversary = 1;

// Leap years and common ones, centuries of both kinds, years BC (-1 is 1 BC, a
// leap year), the edges of the supported range and of a year field.
constexpr std::int32_t years[] = {2003, 2004, 2000, 1900, 2100, 1600, -1,    -2,      -5,   -45,
                                  -101, -401, 1,    4,    1582, 9999, 10000, 1465072, -4713};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

bool leap(std::int32_t historical_year) {
    const std::int64_t y = historical_year < 0 ? historical_year + 1 : historical_year;
    return floor_div(y, 4) * 4 == y &&
           (floor_div(y, 100) * 100 != y || floor_div(y, 400) * 400 == y);
}

std::int32_t month_length(std::int32_t year, std::int32_t month) {
    constexpr std::int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : lengths[month - 1];
}

// Days since 1 January 1970 in the proleptic Gregorian calendar, by whole
// 400-year cycles of 146,097 days counted from 1 March.
std::int64_t days_since_epoch(std::int32_t historical_year, std::int32_t month, std::int32_t day) {
    std::int64_t y = (historical_year < 0 ? historical_year + 1 : historical_year) - (month <= 2);
    const std::int64_t cycle = floor_div(y, 400);
    const std::int64_t year_of_cycle = y - cycle * 400;
    const std::int64_t shifted_month = month > 2 ? month - 3 : month + 9; // March is 0
    const std::int64_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
    const std::int64_t day_of_cycle =
        year_of_cycle * 365 + year_of_cycle / 4 - year_of_cycle / 100 + day_of_year;
    constexpr std::int64_t days_to_1970 = 719468;
    return cycle * 146097 + day_of_cycle - days_to_1970;
}

std::int32_t weekday_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    constexpr std::int64_t thursday = 4; // 1 January 1970
    const std::int64_t days = days_since_epoch(year, month, day) + thursday;
    return static_cast<std::int32_t>(days - floor_div(days, 7) * 7);
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The number written in content[start, start + width): blanks, a sign, digits.
std::int32_t number(const std::string& content, std::size_t start, std::size_t width) {
    std::size_t i = start;
    const std::size_t end = std::min(content.size(), start + width);
    while (i < end && blank(content[i])) {
        ++i;
    }
    int sign = 1;
    if (i < end && (content[i] == '-' || content[i] == '+')) {
        sign = content[i] == '-' ? -1 : 1;
        ++i;
    }
    std::int32_t value = 0;
    for (; i < end && content[i] >= '0' && content[i] <= '9'; ++i) {
        value = value * 10 + (content[i] - '0');
    }
    return sign * value;
}

class Model {
  public:
    Model(const Day& day, bool birthdays, bool anniversaries)
        : day_(day), birthdays_(birthdays), anniversaries_(anniversaries) {}

    void read(const std::string& file) {
        std::size_t start = 0;
        while (start < file.size()) {
            const std::size_t end = file.find('\n', start);
            const bool line_feed = end != std::string::npos;
            std::string line = file.substr(start, line_feed ? end - start : std::string::npos);
            start = line_feed ? end + 1 : file.size();
            if (line_feed && !line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            bool counted_line_feed = line_feed;
            if (line.size() + (line_feed ? 1 : 0) > 1023) {
                line.resize(1023);
                counted_line_feed = false;
            }
            take(line, counted_line_feed);
        }
    }

    const std::vector<ModelEvent>& events() const { return events_; }
    std::int32_t count() const { return count_; }

    // Each record goes before the first one that does not sort before it.
    std::vector<ModelEvent> sorted() const {
        std::vector<ModelEvent> order;
        for (const ModelEvent& e : events_) {
            std::size_t at = 0;
            while (at < order.size() && before(order[at], e)) {
                ++at;
            }
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), e);
        }
        return order;
    }

  private:
    static int folded(char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    static bool before(const ModelEvent& x, const ModelEvent& y) {
        if (x.year != y.year) {
            return x.year < y.year;
        }
        const std::size_t n = std::min(x.text.size(), y.text.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (folded(x.text[i]) != folded(y.text[i])) {
                return folded(x.text[i]) < folded(y.text[i]);
            }
        }
        return x.text.size() < y.text.size();
    }

    bool on_the_day(std::int32_t month, std::int32_t day) const {
        if (month == day_.month && day == day_.day) {
            return true;
        }
        return month == 2 && day == 29 && day_.month == 3 && day_.day == 1 && !leap(day_.year);
    }

    void take(const std::string& line, bool line_feed) {
        const std::size_t nul = line.find('\0');
        const std::size_t measured = nul != std::string::npos ? nul : line.size() + line_feed;
        if (measured <= 12 || line[0] == '*') {
            return;
        }
        const std::string content = line.substr(0, line.find_first_of(std::string("\r\0", 2)));
        std::int32_t kind = 0;
        if (content[0] == 'B' && birthdays_) {
            kind = birthday;
        } else if (content[0] == 'S' && anniversaries_) {
            kind = anniversary;
        } else {
            return;
        }
        const char weekday = content.size() > 9 ? content[9] : ' ';
        const std::int32_t weekday_digit = weekday >= '1' && weekday <= '9' ? weekday - '0' : 0;
        if (weekday_digit != 0 && weekday_digit != day_.weekday) {
            return;
        }
        if (!on_the_day(number(content, 1, 2), number(content, 3, 2))) {
            return;
        }
        const std::int32_t year = number(content, 5, 4);
        const std::string text = content.size() > 10 ? content.substr(10) : "";
        if (weekday == 'C') {
            if (!events_.empty()) {
                ModelEvent& last = events_.back();
                last = {year, kind, last.text + " " + text};
            }
            return;
        }
        events_.push_back({year, kind, text});
        ++count_;
    }

    Day day_;
    bool birthdays_;
    bool anniversaries_;
    std::vector<ModelEvent> events_;
    std::int32_t count_ = 0;
};

// The two library files live in memory and are named through /proc.
int files[2] = {-1, -1};
std::string paths[2];

void write_file(int file, const std::string& content) {
    check(ftruncate(file, 0) == 0, "a library file is emptied");
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t got = pwrite(file, content.data() + written, content.size() - written,
                                   static_cast<off_t>(written));
        check(got > 0, "a library file is written");
        written += static_cast<std::size_t>(got);
    }
}

std::vector<ModelEvent> program_events() {
    std::vector<ModelEvent> result;
    LLSnodeForEach<EventRecord>(ListEvents, [&result](const EventRecord& r) {
        result.push_back({r.year, r.kind, r.text});
    });
    return result;
}

constexpr std::size_t settings_size = 5;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tevo_fuzz::start_process();
    tevo_fuzz::start_lists();
    for (int i = 0; i < 2; ++i) {
        files[i] = memfd_create("tevo-fuzz-model", MFD_CLOEXEC);
        check(files[i] >= 0, "an in-memory library file");
        paths[i] = "/proc/self/fd/" + std::to_string(files[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < settings_size) {
        return 0;
    }
    tevo_fuzz::reset_state();
    const std::int32_t year = years[data[0] % std::size(years)];
    const std::int32_t month = data[1] % 12 + 1;
    const std::int32_t day = data[2] % month_length(year, month) + 1;
    const bool birthdays = (data[3] & 1) != 0;
    const bool anniversaries = (data[3] & 2) != 0;
    if (!select_day(year, month, day)) {
        return 0; // outside the supported dates
    }
    const Day selected{year, month, day, weekday_of(year, month, day)};
    check(greg.dow == selected.weekday, "the day of the week");
    option_set(lib_birthdays, birthdays);
    option_set(lib_events, anniversaries);

    const char mmdd[] = {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                         static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
    std::string library;
    const char* text = reinterpret_cast<const char*>(data + settings_size);
    const std::size_t text_size = size - settings_size;
    for (std::size_t i = 0; i < text_size; ++i) {
        if (text[i] == '%' && i + 1 < text_size && text[i + 1] == 'D') {
            library.append(mmdd, sizeof mmdd);
            ++i;
        } else {
            library += text[i];
        }
    }
    const std::size_t cut = library.size() * data[4] / 256;
    const std::string halves[2] = {library.substr(0, cut), library.substr(cut)};

    Model model(selected, birthdays, anniversaries);
    for (int i = 0; i < 2; ++i) {
        write_file(files[i], halves[i]);
        model.read(halves[i]);
        library_file_read(paths[i].c_str());
    }
    check(!memory_exhausted, "no memory lost");
    check(events == model.count(), "the events counted");
    check(program_events() == model.events(), "the events read, in reading order");
    if (events != 0) {
        check(library_sort(ReportDays::selected()) == 1, "the sort orders the list");
        check(program_events() == model.sorted(), "the events sorted");
    }
    tevo_fuzz::release_events();
    return 0;
}
