#include "text/utf8.h"

#include <cstdint>
#include <cstdio>

namespace gyrolune::utf8 {
namespace {

std::uint8_t byte_at(std::string_view text, std::size_t i) {
    return static_cast<std::uint8_t>(text[i]);
}

// Length of the sequence a lead byte starts and the allowed range of its second byte; 0 for a
// byte that cannot start a sequence.
struct Lead {
    int length;
    std::uint8_t second_lo;
    std::uint8_t second_hi;
};

Lead lead_of(std::uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing beyond U+10FFFF
    return {0, 0, 0};
}

// How many bytes from `pos` form a well-formed prefix of a sequence (at least 1 when the sequence
// is ill-formed, so the caller always advances), and whether that prefix is a whole scalar.
std::size_t valid_prefix(std::string_view text, std::size_t pos, bool& complete) {
    const Lead lead = lead_of(byte_at(text, pos));
    complete = false;
    if (lead.length == 0) return 1;
    if (lead.length == 1) {
        complete = true;
        return 1;
    }
    std::size_t n = 1;
    for (int k = 1; k < lead.length; ++k) {
        if (pos + n >= text.size()) return n;
        const std::uint8_t b = byte_at(text, pos + n);
        const std::uint8_t lo = k == 1 ? lead.second_lo : 0x80;
        const std::uint8_t hi = k == 1 ? lead.second_hi : 0xBF;
        if (b < lo || b > hi) return n;
        ++n;
    }
    complete = true;
    return n;
}

}  // namespace

std::size_t sequence_length(std::string_view text) {
    if (text.empty()) return 0;
    bool complete = false;
    const std::size_t n = valid_prefix(text, 0, complete);
    return complete ? n : 0;
}

std::optional<char32_t> next_scalar(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    bool complete = false;
    const std::size_t n = valid_prefix(text, pos, complete);
    if (!complete) return std::nullopt;
    const std::uint8_t b0 = byte_at(text, pos);
    char32_t c = 0;
    switch (n) {
        case 1:
            c = b0;
            break;
        case 2:
            c = b0 & 0x1F;
            break;
        case 3:
            c = b0 & 0x0F;
            break;
        default:
            c = b0 & 0x07;
            break;
    }
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (byte_at(text, pos + k) & 0x3F);
    pos += n;
    return c;
}

bool is_valid(std::string_view text) {
    return scalar_count(text).has_value();
}

std::optional<std::size_t> scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        if (!next_scalar(text, pos)) return std::nullopt;
    }
    return count;
}

bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

namespace {

template <class Pred>
bool any_scalar(std::string_view text, Pred pred) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = next_scalar(text, pos);
        if (!c) {
            ++pos;
            continue;
        }
        if (pred(*c)) return true;
    }
    return false;
}

}  // namespace

bool contains_whitespace(std::string_view text) {
    return any_scalar(text, is_whitespace);
}

bool contains_control(std::string_view text) {
    return any_scalar(text, is_control);
}

std::string_view trim_end(std::string_view text) {
    // Step back to the start of the last sequence (at most 4 bytes) and decode it.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (byte_at(text, start) & 0xC0) == 0x80) --start;
        std::size_t pos = start;
        const auto c = next_scalar(text, pos);
        if (!c || pos != end || !is_whitespace(*c)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        const auto c = next_scalar(text, pos);
        if (!c || !is_whitespace(*c)) break;
        begin = pos;
    }
    return trim_end(text.substr(begin));
}

std::string_view first_scalars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t k = 0; k < count && pos < text.size(); ++k) {
        if (!next_scalar(text, pos)) ++pos;
    }
    return text.substr(0, pos);
}

std::string lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        bool complete = false;
        const std::size_t n = valid_prefix(bytes, pos, complete);
        if (complete) {
            out.append(bytes.substr(pos, n));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        pos += n;
    }
    return out;
}

std::string escape_control(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto c = next_scalar(text, pos);
        char buf[16];
        if (!c) {  // not UTF-8: keep the byte visible
            std::snprintf(buf, sizeof buf, "\\x%02x", byte_at(text, pos));
            out += buf;
            ++pos;
        } else if (*c == '\\') {
            out += "\\\\";
        } else if (*c == '\n') {
            out += "\\n";
        } else if (*c == '\r') {
            out += "\\r";
        } else if (*c == '\t') {
            out += "\\t";
        } else if (is_control(*c)) {
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(*c));
            out += buf;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace gyrolune::utf8
