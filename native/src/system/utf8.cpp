#include "system/utf8.h"

#include <cstdint>
#include <cstdio>

namespace gyrolune::system {
namespace {

// Length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when invalid.
std::size_t decode(std::string_view s, char32_t& cp) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t n;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Number of bytes an invalid sequence at the start of `s` spans (maximal subpart, at least 1).
std::size_t invalid_span(std::string_view s) {
    std::size_t i = 1;
    while (i < s.size() && i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        char32_t cp;
        if (decode(s.substr(0, i + 1), cp)) break;
        ++i;
    }
    return i;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Code point ending just before `end`, with its length; length 0 when the bytes there are invalid.
std::size_t decode_back(std::string_view s, std::size_t end, char32_t& cp) {
    for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
        unsigned char lead = static_cast<unsigned char>(s[end - len]);
        if ((lead & 0xC0) == 0x80) continue;
        return decode(s.substr(end - len, len), cp) == len ? len : 0;
    }
    return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t cp;
        std::size_t n = decode(bytes, cp);
        if (!n) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t cp;
        std::size_t n = decode(bytes, cp);
        if (n) {
            out.append(bytes.substr(0, n));
        } else {
            out.append("\xEF\xBF\xBD");
            n = invalid_span(bytes);
        }
        bytes.remove_prefix(n);
    }
    return out;
}

std::string_view trim_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        char32_t cp;
        std::size_t n = decode_back(text, end, cp);
        if (!n || !is_space(cp)) break;
        end -= n;
    }
    return text.substr(0, end);
}

std::string_view trim_space(std::string_view text) {
    text = trim_space_end(text);
    while (!text.empty()) {
        char32_t cp;
        std::size_t n = decode(text, cp);
        if (!n || !is_space(cp)) break;
        text.remove_prefix(n);
    }
    return text;
}

std::string escape_control(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t cp;
        std::size_t n = decode(text, cp);
        if (!n) {  // not UTF-8: keep the byte visible
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[0]));
            out += buf;
            text.remove_prefix(1);
            continue;
        }
        if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

}  // namespace gyrolune::system
