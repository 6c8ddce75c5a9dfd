#include "system/unicode_lower.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/utf8.h"

namespace gyrolune::system {
namespace {

struct Run {
    std::uint32_t first, last;
    std::int32_t delta;
    std::uint32_t stride;
};

constexpr Run kRuns[] = {
#include "system/unicode_lower_table.inc"
};

char32_t lower_of(char32_t cp) {
    auto it = std::upper_bound(std::begin(kRuns), std::end(kRuns), cp,
                               [](char32_t c, const Run& r) { return c < r.first; });
    if (it == std::begin(kRuns)) return cp;
    const Run& r = *std::prev(it);
    if (cp > r.last || (cp - r.first) % r.stride != 0) return cp;
    return static_cast<char32_t>(static_cast<std::int64_t>(cp) + r.delta);
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string to_lower(std::string_view text) {
    std::string valid = utf8::lossy(text);
    std::string out;
    out.reserve(valid.size());
    std::string_view s = valid;
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s[0]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t i = 1; i < n; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        s.remove_prefix(n);
        if (cp == 0x130) {  // the one code point whose lower case is two
            out += 'i';
            append(out, 0x307);
        } else {
            append(out, lower_of(cp));
        }
    }
    return out;
}

}  // namespace gyrolune::system
