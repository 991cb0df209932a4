#include "library/utf8.h"

namespace {

// The lead bytes of the well-formed sequences of two to four bytes, with the range
// of their second byte (narrower than 0x80 to 0xBF where that excludes overlong
// forms, surrogates and code points past U+10FFFF) and the payload bits of the lead.
struct Utf8Lead {
    unsigned char first, last;
    unsigned char second_first, second_last;
    std::size_t length;
    unsigned char payload;
};

constexpr Utf8Lead utf8_leads[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2, 0x1F}, {0xE0, 0xE0, 0xA0, 0xBF, 3, 0x0F},
    {0xE1, 0xEC, 0x80, 0xBF, 3, 0x0F}, {0xED, 0xED, 0x80, 0x9F, 3, 0x0F},
    {0xEE, 0xEF, 0x80, 0xBF, 3, 0x0F}, {0xF0, 0xF0, 0x90, 0xBF, 4, 0x07},
    {0xF1, 0xF3, 0x80, 0xBF, 4, 0x07}, {0xF4, 0xF4, 0x80, 0x8F, 4, 0x07},
};

constexpr unsigned char ascii_end = 0x80;
constexpr unsigned char continuation_first = 0x80, continuation_last = 0xBF;
constexpr unsigned char continuation_payload = 0x3F;
constexpr int bits_per_continuation = 6;

} // namespace

Utf8Character utf8_character(const char* text, std::size_t available) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < ascii_end) {
        return {1, p[0]};
    }
    for (const Utf8Lead& lead : utf8_leads) {
        if (p[0] < lead.first || p[0] > lead.last) {
            continue;
        }
        if (available < lead.length || p[1] < lead.second_first || p[1] > lead.second_last) {
            return {0, 0};
        }
        std::uint32_t code_point = p[0] & lead.payload;
        for (std::size_t i = 1; i < lead.length; ++i) {
            if (p[i] < continuation_first || p[i] > continuation_last) {
                return {0, 0};
            }
            code_point = (code_point << bits_per_continuation) | (p[i] & continuation_payload);
        }
        return {lead.length, code_point};
    }
    return {0, 0};
}
