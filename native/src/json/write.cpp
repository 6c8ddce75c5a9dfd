#include "json/write.h"

#include "text/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace gyrolune::json {

void append_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out.push_back('"');
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (i < n && s[i] >= 0x20 && s[i] < 0x80 && s[i] != '"' && s[i] != '\\') ++i;
        out.append(text.data() + run, i - run);
        if (i == n) break;
        unsigned char c = s[i];
        if (c >= 0x80) {
            std::size_t len = utf8::sequence_length(text.substr(i));
            if (len == 0) {
                out.append("\xEF\xBF\xBD");  // U+FFFD for a malformed byte
                ++i;
            } else {
                out.append(text.data() + i, len);
                i += len;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.push_back('"');
}

void append_f64(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    // Shortest round-trip digits, in scientific form: "-d.ddde±xx".
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    (void)ec;
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::size_t pos = 0;
    if (sci[0] == '-') {
        out.push_back('-');
        pos = 1;
    }
    std::size_t e_pos = sci.find('e');
    char digits[32];
    std::size_t nd = 0;
    for (std::size_t k = pos; k < e_pos; ++k) {
        if (sci[k] != '.') digits[nd++] = sci[k];
    }
    int exp = 0;
    std::size_t x = e_pos + 1;
    if (sci[x] == '+') ++x;  // from_chars takes '-' but not '+'
    std::from_chars(sci.data() + x, sci.data() + sci.size(), exp);

    if (exp >= -5 && exp <= 15) {
        if (exp < 0) {
            out.append("0.");
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out.append(digits, nd);
        } else {
            std::size_t int_digits = static_cast<std::size_t>(exp) + 1;
            if (nd <= int_digits) {
                out.append(digits, nd);
                out.append(int_digits - nd, '0');
                out.append(".0");
            } else {
                out.append(digits, int_digits);
                out.push_back('.');
                out.append(digits + int_digits, nd - int_digits);
            }
        }
        return;
    }
    out.push_back(digits[0]);
    if (nd > 1) {
        out.push_back('.');
        out.append(digits + 1, nd - 1);
    }
    out.push_back('e');
    out.push_back(exp < 0 ? '-' : '+');
    append_u64(out, static_cast<std::uint64_t>(std::abs(exp)));
}

void append_u64(std::string& out, std::uint64_t n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    (void)ec;
    out.append(buf, end);
}

void append_i64(std::string& out, std::int64_t n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    (void)ec;
    out.append(buf, end);
}

void Writer::newline_indent(std::size_t level) {
    out_.push_back('\n');
    out_.append(level * 2, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (counts_.empty()) return;
    if (counts_.back()++ > 0) out_.push_back(',');
    if (pretty_) newline_indent(counts_.size());
}

void Writer::close(char bracket) {
    std::uint32_t n = counts_.back();
    counts_.pop_back();
    if (pretty_ && n > 0) newline_indent(counts_.size());
    out_.push_back(bracket);
}

void Writer::begin_object() {
    before_value();
    out_.push_back('{');
    counts_.push_back(0);
}

void Writer::end_object() {
    close('}');
}

void Writer::begin_array() {
    before_value();
    out_.push_back('[');
    counts_.push_back(0);
}

void Writer::end_array() {
    close(']');
}

void Writer::key(std::string_view k) {
    before_value();
    append_string(out_, k);
    out_.append(pretty_ ? ": " : ":");
    after_key_ = true;
}

void Writer::string(std::string_view s) {
    before_value();
    append_string(out_, s);
}

void Writer::string_or_null(const std::optional<std::string>& s) {
    if (s) {
        string(*s);
    } else {
        null();
    }
}

void Writer::boolean(bool b) {
    before_value();
    out_.append(b ? "true" : "false");
}

void Writer::null() {
    before_value();
    out_.append("null");
}

void Writer::u64(std::uint64_t n) {
    before_value();
    append_u64(out_, n);
}

void Writer::i64(std::int64_t n) {
    before_value();
    append_i64(out_, n);
}

void Writer::f64(double d) {
    before_value();
    append_f64(out_, d);
}

void Writer::value(const Value& v) {
    switch (v.kind()) {
        case Kind::Null:
            null();
            break;
        case Kind::Bool:
            boolean(v.as_bool());
            break;
        case Kind::Number:
            switch (v.number_kind()) {
                case NumberKind::U64:
                    u64(v.as_u64());
                    break;
                case NumberKind::I64:
                    i64(v.as_i64());
                    break;
                case NumberKind::F64:
                    f64(v.as_f64());
                    break;
            }
            break;
        case Kind::String:
            string(v.as_string());
            break;
        case Kind::Array:
            begin_array();
            for (const Value& item : v.items()) value(item);
            end_array();
            break;
        case Kind::Object:
            begin_object();
            for (const Member& m : v.members()) {
                key(m.key);
                value(m.value);
            }
            end_object();
            break;
    }
}

std::string write_compact(const Value& v) {
    std::string out;
    Writer(out).value(v);
    return out;
}

std::string write_pretty(const Value& v) {
    std::string out;
    Writer(out, Style::Pretty).value(v);
    return out;
}

}  // namespace gyrolune::json
