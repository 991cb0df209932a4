/*
 * Builds a feed's query and its address; the address is absolute only when both server variables
 * pass the checks, and otherwise stays relative to the page.
 */
#include "front/feed_address.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Whether each character of `text` is a letter, a digit or one of `others`.
bool made_of(const char* text, const char* others) {
    for (const char* p = text; *p != '\0'; ++p) {
        // std::isalnum is undefined for a negative char, which a byte past ASCII may be.
        const auto c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && std::strchr(others, c) == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string with_format(const std::string& query, const char* format) {
    return query + (query.empty() ? "" : "&") + "format=" + format;
}

std::string subscription_address(const std::string& query) {
    const char* host = std::getenv("HTTP_HOST");
    const char* script = std::getenv("SCRIPT_NAME");
    constexpr std::size_t longest_part = 200;
    // The null tests come first because the later ones read the strings; an empty path fails at
    // its terminator.
    if (host == nullptr || script == nullptr || host[0] == '\0' || script[0] != '/' ||
        std::strlen(host) > longest_part || std::strlen(script) > longest_part ||
        !made_of(host, ".-:[]") || !made_of(script, "/._-~")) {
        return "?" + query;
    }
    return std::string("webcal://") + host + script + "?" + query;
}
