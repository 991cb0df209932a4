// What HTTP caches are told and asked: the time in the HTTP date form, the
// If-None-Match list and the If-Modified-Since date of a request, the local
// midnights a page of today changes at, and the requests whose answers a cache
// keeps. Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>

inline constexpr long long seconds_a_day = 24 * 60 * 60;

// Local midnight at the start of the day of `now`, `days` (0 or 1) on.
std::time_t local_midnight(std::time_t now, int days);

// Whether the If-None-Match list `list` names `etag`, compared weakly as the
// header asks: "W/" is passed over, "*" names any.
bool etag_listed(const char* list, const char* etag);

// The time of an HTTP date in its one current form, "Sun, 06 Nov 1994 08:49:37
// GMT"; false for another text (the obsolete forms too: a cache then sends the
// whole page again, which is always right).
bool http_date(const char* text, std::time_t& time);

// `time` in that form, whatever the locale, into `text`: room for
// http_date_size bytes, more than any year's date and its NUL take.
inline constexpr std::size_t http_date_size = 96;
void write_http_date(std::time_t time, char* text);

// A request that only reads (GET or HEAD, or a method not given): the one kind
// whose answer a cache keeps.
bool reading_request(const char* method);

// What lets a cache keep a report and ask whether it still holds: the
// report's validators, and how long it stays fresh.
struct Validators {
    bool given = false;
    char etag[sizeof "\"0123456789abcdef\""] = {};
    std::time_t last_modified = 0;
    long long max_age = 0;     // seconds
    bool not_modified = false; // the request's own copy still holds
};

// The validators of a report made, from the switches, the day (`greg`) and the
// library files, with `dated` (the request chose the day: fresh a day) and the
// `subscribe` address among them, and whether the request's own copy holds
// (HTTP_IF_NONE_MATCH, else HTTP_IF_MODIFIED_SINCE). A page of today became
// what it is at midnight at the latest and is fresh until the next.
void settle_validators(Validators& v, bool dated, const char* subscribe);

// The header lines that let a cache keep the report: Last-Modified, ETag and
// Cache-Control.
void put_validators(std::FILE* out, const Validators& v);
