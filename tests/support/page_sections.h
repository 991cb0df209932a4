// Sections of a page tevo wrote under a gateway interface, for tests that look
// at one of them alone.
#pragma once

#include <string>

namespace tevo_test {

// The header lines before the blank line that ends them, each with its line feed.
inline std::string page_header(const std::string& out) {
    const std::size_t end = out.find("\n\n");
    return end == std::string::npos ? out : out.substr(0, end + 1);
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
