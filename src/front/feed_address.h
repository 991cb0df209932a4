// The addresses of the page's feeds: a query with its format, and the whole
// webcal: address a calendar program subscribes to, made from the server's host
// and the script's path only where both are of the plain form an address takes.
#pragma once

#include <string>

// `query` with the pair "format=FORMAT" added.
std::string with_format(const std::string& query, const char* format);

// The address of the feed of `query` at HTTP_HOST and SCRIPT_NAME, as webcal:
// names it; "?" and the query alone, relative to the page, when the server gives
// no host or path, or one longer than 200 bytes or of other characters than an
// address takes.
std::string subscription_address(const std::string& query);
