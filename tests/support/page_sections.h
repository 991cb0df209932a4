// Sections of a page tevo wrote under a gateway interface, for tests that look
// at one of them alone.
#pragma once

#include <string>

namespace tevo_test {

// The header lines before the blank line that ends them, each with its line feed.
inline std::string page_all_headers(const std::string& out) {
    const std::size_t end = out.find("\n\n");
    return end == std::string::npos ? out : out.substr(0, end + 1);
}

// Whether `line` is one of the header lines that let a cache keep the page,
// which change with the time and the library files.
inline bool is_cache_header(const std::string& line) {
    for (const char* name : {"Last-Modified: ", "ETag: ", "Cache-Control: "}) {
        if (line.starts_with(name)) {
            return true;
        }
    }
    return false;
}

// The header lines for a cache (`for_cache`), or all the others.
inline std::string page_header_lines(const std::string& out, bool for_cache) {
    const std::string all = page_all_headers(out);
    std::string kept;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\n', start);
        const std::string line = all.substr(start, end - start + 1);
        if (is_cache_header(line) == for_cache) {
            kept += line;
        }
        start = end == std::string::npos ? all.size() : end + 1;
    }
    return kept;
}

inline std::string page_header(const std::string& out) {
    return page_header_lines(out, false);
}

inline std::string page_cache_headers(const std::string& out) {
    return page_header_lines(out, true);
}

// The whole page but its header lines for a cache, which follow the clock and
// the library files' times: two runs of one page compare equal without them.
inline std::string page_without_cache_headers(const std::string& out) {
    const std::size_t end = out.find("\n\n");
    return end == std::string::npos ? out : page_header(out) + out.substr(end + 1);
}
// What the page's main element holds, between "<main>\n" and "</main>\n"; the
// whole output when it has none.
inline std::string page_main(const std::string& out) {
    const std::string open = "<main>\n";
    const std::size_t start = out.find(open);
    const std::size_t end = out.rfind("</main>\n");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        return out;
    }
    return out.substr(start + open.size(), end - start - open.size());
}

// The ok header of an HTML page.
inline const std::string html_header = "Content-Type: text/html; charset=utf-8\n";

} // namespace tevo_test
