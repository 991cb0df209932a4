#include "library/rule_lines.h"

#include "dates/civil.h"
#include "library/line_pass.h"
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"
#include "state/state.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t lowest_event_year = -999;
constexpr std::int32_t highest_event_year = 9999;
// Beyond what an event's own years hold no age is shown.
constexpr std::int32_t most_own_years = INT16_MAX;

std::atomic<bool> unread_seen{false};
std::atomic<std::int32_t> lost_events{0};
// Counts the readings, so that a thread finds out that its kept days are stale.
std::atomic<unsigned> reading_number{0};

// The dates of the wanted days, kept by each thread for the current reading.
struct KeptDays {
    unsigned reading = ~0u;
    DayDates dates;
    std::vector<std::int32_t> sdns; // the serial day numbers of the wanted days
    bool contiguous = false;        // each the day after the one before, as a report's days
};

// Every thread's kept days, freed when the program ends. A thread_local object
// with a destructor would have the C library register the destructor when the
// thread first uses it, and glibc ends the process when memory for that runs
// out: a thread keeps only a pointer.
class KeptDaysOfThreads {
  public:
    KeptDaysOfThreads() = default;
    KeptDaysOfThreads(const KeptDaysOfThreads&) = delete;
    KeptDaysOfThreads& operator=(const KeptDaysOfThreads&) = delete;
    ~KeptDaysOfThreads() {
        for (KeptDays* kept : all_) {
            delete kept;
        }
    }

    // New kept days for the calling thread; null without memory.
    KeptDays* make() {
        KeptDays* const kept = new (std::nothrow) KeptDays;
        if (kept == nullptr) {
            return nullptr;
        }
        try {
            const std::lock_guard<std::mutex> lock(mutex_);
            all_.push_back(kept);
        } catch (const std::bad_alloc&) {
            delete kept;
            return nullptr;
        }
        return kept;
    }

  private:
    std::mutex mutex_;
    std::vector<KeptDays*> all_;
};

KeptDaysOfThreads kept_days_of_threads;

// The files warned of: one read twice (named, then met again in a fallback
// folder under another name) is warned of once.
std::vector<std::pair<dev_t, ino_t>> warned_files;
thread_local KeptDays* thread_kept_days = nullptr;

// Fills `kept` for the wanted days of the current reading, unless it holds them.
KeptDays& kept_for(KeptDays& kept, const WantedDays& days) {
    const unsigned reading = reading_number.load(std::memory_order_acquire);
    if (kept.reading != reading || kept.sdns.size() != days.size()) {
        kept.dates = DayDates();
        kept.sdns.clear();
        for (std::size_t i = 0; i < days.size(); ++i) {
            const WantedDay& day = days[i];
            // Historical years: -1 is 1 BC, the astronomical year 0.
            const std::int64_t year = day.year < 0 ? day.year + 1 : day.year;
            kept.sdns.push_back(
                static_cast<std::int32_t>(sdn_from_civil(year, day.month, day.day)));
        }
        kept.contiguous = true;
        for (std::size_t i = 1; i < kept.sdns.size(); ++i) {
            kept.contiguous =
                kept.contiguous && kept.sdns[i] == kept.sdns[0] + static_cast<std::int32_t>(i);
        }
        // With the days before and after, which the offsets and moves of rules
        // reach.
        constexpr std::int32_t around = 64;
        if (kept.contiguous && !kept.sdns.empty()) {
            kept.dates.keep_window(kept.sdns.front() - around, kept.sdns.back() + around);
        }
        kept.reading = reading;
    }
    return kept;
}

struct RuleKindOf {
    RuleKind kind;
    unsigned kept;
    EventKind event;
};
constexpr RuleKindOf rule_kinds[] = {
    {RuleKind::birthday, rule_birthdays_kept, event_birthday},
    {RuleKind::anniversary, rule_anniversaries_kept, event_anniversary},
    {RuleKind::reminder, rule_reminders_kept, event_reminder},
};

const RuleKindOf& kind_of(RuleKind kind) {
    for (const RuleKindOf& entry : rule_kinds) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return rule_kinds[0];
}

bool count_read_rule(const WantedDays& days, KindsKept kinds, const char* content,
                     std::size_t length, CountedLine& counted);

// Calls each(number, message) when line `number` is a rule line that cannot be
// read.
void check_line(std::size_t number, std::string_view line, const UnreadRuleLine& each) {
    line = line.substr(0, std::min(line.size(), piece_size));
    line = line.substr(0, line.find_first_of(std::string_view("\r\0", 2)));
    if (!is_rule_line(line)) {
        return;
    }
    const RuleReading reading = read_rule(line);
    if (!reading.ok) {
        each(number, reading.error);
    }
}

} // namespace

KindsKept rule_kinds_kept() {
    return (option_on(lib_birthdays) ? rule_birthdays_kept : 0u) |
           (option_on(lib_events) ? rule_anniversaries_kept : 0u) |
           (option_on(lib_r) ? rule_reminders_kept : 0u);
}

bool count_rule_line(const WantedDays& days, KindsKept kinds, const char* content,
                     std::size_t length, CountedLine& counted) {
    try {
        return count_read_rule(days, kinds, content, length, counted);
    } catch (const std::bad_alloc&) {
        lost_events.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
}

std::int32_t rule_events_lost() {
    return lost_events.exchange(0, std::memory_order_relaxed);
}

namespace {

bool count_read_rule(const WantedDays& days, KindsKept kinds, const char* content,
                     std::size_t length, CountedLine& counted) {
    const RuleReading reading = read_rule(std::string_view(content, length));
    if (!reading.ok) {
        unread_seen.store(true, std::memory_order_relaxed);
        return false;
    }
    const Rule& rule = reading.rule;
    const RuleKindOf& kind = kind_of(rule.kind);
    if ((kinds & kind.kept) == 0) {
        return false;
    }
    if (thread_kept_days == nullptr) {
        thread_kept_days = kept_days_of_threads.make();
    }
    // Without memory for a thread's own the dates are kept for this line alone.
    KeptDays alone;
    KeptDays& kept = kept_for(thread_kept_days != nullptr ? *thread_kept_days : alone, days);
    // Reminders have no age.
    const bool counts_years = rule.kind != RuleKind::reminder;
    std::size_t count = 0;
    const auto add = [&](std::size_t index, std::int32_t age) {
        const bool aged = counts_years && age != no_age && age >= 0 && age <= most_own_years;
        counted.matches[count++] = {static_cast<WantedDays::Index>(index), false,
                                    static_cast<OwnYears>(aged ? age : -1)};
    };
    if (kept.contiguous && kept.sdns.size() > 1) {
        // A span of days: found from its years and months, not day by day.
        RuleDay found[WantedDays::most_days];
        const std::size_t days =
            rule_days_into(rule, kept.sdns.front(), kept.sdns.back(), kept.dates, found);
        for (std::size_t i = 0; i < days; ++i) {
            add(static_cast<std::size_t>(found[i].sdn - kept.sdns.front()), found[i].age);
        }
    } else {
        for (std::size_t i = 0; i < kept.sdns.size(); ++i) {
            const RuleMatch match = rule_on_day(rule, kept.sdns[i], kept.dates);
            if (match.falls) {
                add(i, match.age);
            }
        }
    }
    if (count == 0) {
        return false;
    }
    const std::int32_t year = rule.origin_gregorian_year;
    const bool shown_year = counts_years && year != no_year && year != 0 &&
                            year >= lowest_event_year && year <= highest_event_year;
    counted.event = {shown_year ? year : 0, kind.event, false, rule.text.data(), rule.text.size()};
    counted.count = count;
    return true;
}

} // namespace

bool rule_lines_unread() {
    return unread_seen.exchange(false, std::memory_order_relaxed);
}

void forget_rule_days() {
    reading_number.fetch_add(1, std::memory_order_release);
}

void for_each_unread_rule_line(int file, const UnreadRuleLine& each) {
    constexpr std::size_t block = 1 << 16;
    std::vector<char> bytes(block);
    std::string line;
    std::size_t number = 1;
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(file, bytes.data(), bytes.size(), offset);
        if (got <= 0) {
            break;
        }
        offset += got;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            if (bytes[i] == '\n') {
                check_line(number++, line, each);
                line.clear();
            } else if (line.size() <= piece_size) {
                line += bytes[i];
            }
        }
    }
    if (!line.empty()) {
        check_line(number, line, each);
    }
}

void warn_unread_rule_lines(int file, const char* path) {
    struct stat status {};
    if (fstat(file, &status) != 0) {
        return;
    }
    const std::pair<dev_t, ino_t> identity{status.st_dev, status.st_ino};
    try {
        if (std::find(warned_files.begin(), warned_files.end(), identity) != warned_files.end()) {
            return;
        }
        warned_files.push_back(identity);
        for_each_unread_rule_line(file, [path](std::size_t number, const std::string& message) {
            std::fprintf(stderr, "warning: %s:%zu: rule line passed over: %s\n", path, number,
                         message.c_str());
        });
    } catch (const std::bad_alloc&) {
        // Without memory for the search the lines are passed over unnamed.
    }
}
