// The request of a gateway run: the query string that chooses the day, and the
// command-line arguments a server makes of a query that is no list of pairs.
//
// The query string is a list of key=value pairs joined by "&", each key and value
// percent-decoded ("%2D" is "-"; "+" stands for itself):
//   date=YYYY-MM-DD  the day, in the ISO 8601 form of the JSON report: the year
//                    astronomical (0000 is 1 BC, -0043 is 44 BC), of four digits,
//                    with "+" and more digits past 9999; a supported date
//                    (dates/date_range.h)
//   ahead=N          the events of N more days, 0 to most_days_ahead, no leading zero
//   ages             how many years each event is on its day; no value, or an
//                    empty one ("ages=", as a form's box sends it)
//   format=F         the body: html (the page), json (the JSON report), ics
//                    (the iCalendar feed)
// Nothing else is taken: an unknown key, a key given twice, a value that is
// missing, malformed or out of range, an empty pair (but one after a last "&",
// which is no pair), a bad percent escape and a query longer than
// `longest_query` bytes are each refused with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t longest_query = 256;

struct QueryDate {
    std::int32_t year; // historical: no year 0, -1 is 1 BC
    std::int32_t month;
    std::int32_t day;
};

enum class Format {
    html,
    json,
    ics,
};

struct Query {
    bool dated = false;
    QueryDate date{};
    bool ahead_given = false;
    std::int32_t ahead = 0; // [0, most_days_ahead]
    bool ages = false;
    bool format_given = false;
    Format format = Format::html;
};

struct QueryParse {
    bool ok = false;
    // When not `ok`, only the format of a good format pair among the others, so
    // that the refusal is written in it.
    Query query;
    std::string problem; // what was wrong when not `ok`; may quote the query
};

// Parses `text`; null or empty is a query without pairs.
QueryParse parse_query(const char* text);

// The query of `query` with its date replaced by `date`, "date=...&ahead=N&ages"
// with the pairs `query` holds, in that order (its format left out: the links of
// a page lead to pages); parse_query reads it back.
std::string query_text(const Query& query, const QueryDate& date);
// The same without a date: the link to the day the program shows by itself.
std::string query_text_undated(const Query& query);

// The day before and after `date`, a supported date; false when that day is
// outside the supported dates.
bool previous_day(const QueryDate& date, QueryDate& before);
bool next_day(const QueryDate& date, QueryDate& after);

// How many of the arguments after the program's name, `arguments[0, count)`, a
// server made of the query string `query`. A server that follows the
// search-string rule of CGI turns a query without "=" into arguments, one for
// each "+"-separated word, percent-decoded ("%" without two hexadecimal digits
// kept as it stands, the word cut at a decoded NUL); Apache also puts a
// backslash before each character a shell would read. The last arguments are
// the server's only when they are, one for one, exactly those words in either
// form: then their number, else 0, so that a wrapper that hands over no
// arguments keeps all of its own. 0 for a null or empty query or one holding
// "=".
int server_made_arguments(const char* query, int count, const char* const* arguments);
