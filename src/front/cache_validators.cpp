/*
 * Works out what a cache is told about a report and whether the copy it already holds still
 * serves. settle_validators folds the switches, the day, the subscribe address and the library
 * files into an ETag, sets a last-modified time and a lifetime, then tests them against the
 * request's conditional headers; put_validators prints the outcome as header lines. The switches
 * and the day come from global state, so they must be final before settle_validators runs, and
 * put_validators needs a Validators already filled by it.
 */
#include "front/cache_validators.h"

#include "library/fingerprint.h"
#include "state/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Indexed by tm_wday (0 is Sunday) and month_names by tm_mon (0 is January), so the order is
// fixed.
constexpr const char* week_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::time_t local_midnight(std::time_t now, int days) {
    std::tm local{};
    localtime_r(&now, &local);
    // The day may run past the month's end: mktime turns 32 January into 1 February.
    local.tm_mday += days;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Makes mktime find out whether summer time holds at that midnight; the flag of `now` could be
    // wrong on a day the clocks change.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool etag_listed(const char* list, const char* etag) {
    const std::size_t length = std::strlen(etag);
    for (const char* p = list; *p != '\0';) {
        p += std::strspn(p, " \t,");
        const std::size_t token = std::strcspn(p, " \t,");
        // Comparing lengths first keeps a longer tag that merely begins with `etag` from matching.
        // The quotes are part of both texts.
        if ((token == 1 && *p == '*') || (token == length && std::strncmp(p, etag, length) == 0) ||
            (token == length + 2 && std::strncmp(p, "W/", 2) == 0 &&
             std::strncmp(p + 2, etag, length) == 0)) {
            return true;
        }
        p += token;
    }
    return false;
}

bool http_date(const char* text, std::time_t& time) {
    char week_day[4] = {};
    char month[4] = {};
    std::tm utc{};
    int consumed = 0;
    // The length refuses short forms such as a one-digit day. sscanf stores %n only once "GMT" has
    // matched, and does not count it among the 7; with another ending `consumed` stays 0 and the
    // test of text[consumed] fails.
    if (std::strlen(text) != sizeof "Sun, 06 Nov 1994 08:49:37 GMT" - 1 ||
        std::sscanf(text, "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", week_day,
                    &utc.tm_mday, month, &utc.tm_year, &utc.tm_hour, &utc.tm_min, &utc.tm_sec,
                    &consumed) != 7 ||
        text[consumed] != '\0') {
        return false;
    }
    const auto* found =
        std::find_if(std::begin(month_names), std::end(month_names),
                     [&month](const char* name) { return std::strcmp(name, month) == 0; });
    if (found == std::end(month_names)) {
        return false;
    }
    utc.tm_mon = static_cast<int>(found - std::begin(month_names));
    utc.tm_year -= 1900;
    time = timegm(&utc);
    // timegm reports failure as -1, so the last second of 1969 is refused along with it.
    return time != static_cast<std::time_t>(-1);
}

void write_http_date(std::time_t time, char* text) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    std::snprintf(text, http_date_size, "%s, %02d %s %d %02d:%02d:%02d GMT", week_days[utc.tm_wday],
                  utc.tm_mday, month_names[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
}

bool reading_request(const char* method) {
    return method == nullptr || std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
}

void settle_validators(Validators& v, bool dated, const char* subscribe) {
    // Whatever can change the report's text has to go in here, or a cache would be told its old
    // copy still holds.
    Fingerprint fingerprint;
    fingerprint.add(opts);
    fingerprint.add(mopts);
    fingerprint.add(greg.year);
    fingerprint.add(greg.month);
    fingerprint.add(greg.day);
    fingerprint.add(dated);
    fingerprint.add_text(subscribe);
    const std::time_t newest = add_library_files(fingerprint);
    // Sixteen digits, two quotes and the NUL fill the 19 bytes of `etag` exactly.
    std::snprintf(v.etag, sizeof v.etag, "\"%016llx\"",
                  static_cast<unsigned long long>(fingerprint.value()));
    const std::time_t now = std::time(nullptr);
    if (dated) {
        v.last_modified = newest;
        v.max_age = seconds_a_day;
    } else {
        // The page of today became what it is at midnight at the latest.
        v.last_modified = std::max(newest, local_midnight(now, 0));
        // At 18:00 on an ordinary day this gives 21,600 seconds; the lower bound of 1 keeps the
        // lifetime positive.
        v.max_age = std::max<long long>(1, local_midnight(now, 1) - now);
    }
    // A library file stamped in the future must not yield a Last-Modified later than the present.
    v.last_modified = std::min(v.last_modified, now);
    v.given = true;
    const char* none_match = std::getenv("HTTP_IF_NONE_MATCH");
    const char* modified_since = std::getenv("HTTP_IF_MODIFIED_SINCE");
    std::time_t since = 0;
    // A list of tags, even one that does not match, rules out the date test. With neither header
    // `not_modified` keeps its value.
    if (none_match != nullptr) {
        v.not_modified = etag_listed(none_match, v.etag);
    } else if (modified_since != nullptr && http_date(modified_since, since)) {
        v.not_modified = v.last_modified <= since;
    }
}

void put_validators(std::FILE* out, const Validators& v) {
    char last_modified[http_date_size];
    write_http_date(v.last_modified, last_modified);
    std::fprintf(out, "Last-Modified: %s\n", last_modified);
    std::fprintf(out, "ETag: %s\nCache-Control: public, max-age=%lld\n", v.etag, v.max_age);
}
