// The input is a query string, as the server hands it over in QUERY_STRING (so it
// ends at its first NUL byte). It is parsed as the page parses it; what the page
// then writes of it, the problem it quotes or the links it makes, is checked.
#include "fuzz_support.h"

#include "dates/date_range.h"
#include "front/request.h"
#include "library/html.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using tevo_fuzz::check;

namespace {

bool same(const Query& x, const Query& y) {
    return x.dated == y.dated &&
           (!x.dated || (x.date.year == y.date.year && x.date.month == y.date.month &&
                         x.date.day == y.date.day)) &&
           x.ahead_given == y.ahead_given && x.ahead == y.ahead && x.ages == y.ages;
}

// Written into a page, `text` is valid UTF-8 holding no markup of its own: no
// "<", ">" or quote, and "&" only where an entity begins.
void check_page_text(const std::string& text) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    check(out != nullptr && html_write_text(out, text.data(), text.size()), "text written");
    std::fclose(out);
    const std::string page(buffer, size);
    std::free(buffer);
    for (std::size_t i = 0; i < page.size();) {
        const std::size_t length = html_character_length(&page[i], page.size() - i);
        check(length != 0, "the page text is valid UTF-8 without controls");
        check(page[i] != '<' && page[i] != '>' && page[i] != '"', "no markup");
        if (page[i] == '&') {
            const bool entity =
                page.compare(i, 5, "&amp;") == 0 || page.compare(i, 4, "&lt;") == 0 ||
                page.compare(i, 4, "&gt;") == 0 || page.compare(i, 6, "&quot;") == 0;
            check(entity, "an \"&\" begins an entity");
        }
        i += length;
    }
}

// The links of a page showing `date`: each reads back as its day, with the
// request's other pairs, and the days before and after lead back to it.
void check_links(const Query& query) {
    const std::string link = query_text(query, query.date);
    const QueryParse back = parse_query(link.c_str());
    check(back.ok && same(back.query, query), "a link reads back as its query");
    check(link.size() <= longest_query, "a link is no longer than a query may be");
    QueryDate other{};
    QueryDate again{};
    if (previous_day(query.date, other)) {
        check(next_day(other, again) && again.year == query.date.year &&
                  again.month == query.date.month && again.day == query.date.day,
              "the day after the day before");
    }
    if (next_day(query.date, other)) {
        check(previous_day(other, again) && again.year == query.date.year &&
                  again.month == query.date.month && again.day == query.date.day,
              "the day before the day after");
    }
}

// Whether the last `words.size()` of `arguments[0, count)` are those words.
bool ends_with_words(const std::vector<const char*>& arguments, std::size_t count,
                     const std::vector<std::string>& words) {
    if (words.size() > count) {
        return false;
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (words[w] != arguments[count - words.size() + w]) {
            return false;
        }
    }
    return true;
}

// Behind a wrapper's own arguments, or its own and the query's words as they
// stand, the server made none, or one for each of the query's words. A query of
// plain words (no escape, nothing a shell reads) is passed as it stands: its
// words are the server's exactly when the arguments end with them.
void check_server_made(const std::string& text) {
    std::vector<const char*> arguments = {"-f14062003", "web.own"};
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('+', start);
        words.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const std::string& word : words) {
        arguments.push_back(word.c_str());
    }
    const bool plain =
        !text.empty() && text.find_first_of("%=&;`'\"|*?~<>^()[]{}$\\\n") == std::string::npos;
    for (const std::size_t count : {std::size_t{0}, std::size_t{2}, arguments.size()}) {
        const int made =
            server_made_arguments(text.c_str(), static_cast<int>(count), arguments.data());
        check(made == 0 || static_cast<std::size_t>(made) == words.size(),
              "none made, or one for each word");
        check(static_cast<std::size_t>(made) <= count, "no more made than there are");
        check(made == 0 || text.find('=') == std::string::npos, "none made of a list of pairs");
        if (plain) {
            check((made != 0) == ends_with_words(arguments, count, words),
                  "plain words are the server's exactly when the arguments end with them");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    check_server_made(text);
    const QueryParse parse = parse_query(text.c_str());
    check(parse.ok == parse.problem.empty(), "a refusal says why, and only a refusal");
    if (!parse.ok) {
        check_page_text(parse.problem);
        return 0;
    }
    check(text.size() <= longest_query, "no longer query taken");
    const Query& query = parse.query;
    check(!query.ahead_given || (query.ahead >= 0 && query.ahead <= most_days_ahead),
          "days ahead in range");
    if (query.dated) {
        check(date_supported(query.date.year, query.date.month, query.date.day),
              "a date taken is a date shown");
        check_links(query);
    }
    return 0;
}
