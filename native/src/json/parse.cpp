#include "json/parse.h"

#include "text/utf8.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace gyrolune::json {
namespace {

constexpr const char* kEofValue = "EOF while parsing a value";
constexpr const char* kEofList = "EOF while parsing a list";
constexpr const char* kEofObject = "EOF while parsing an object";
constexpr const char* kEofString = "EOF while parsing a string";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

class Parser {
  public:
    Parser(std::string_view text, int max_depth) : t_(text), max_depth_(max_depth) {}

    Result<Value> run() {
        Value v;
        if (!parse_document(v)) return fail(err_);
        return v;
    }

  private:
    struct Frame {
        Value container;
        std::string key;  // objects: the key of the value being read
    };

    bool error(const char* message) {
        err_ = message;
        return false;
    }

    bool at_end() const { return p_ >= t_.size(); }
    char peek() const { return t_[p_]; }

    void skip_ws() {
        while (p_ < t_.size()) {
            char c = t_[p_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++p_;
        }
    }

    // Iterative descent: `stack` holds the open arrays and objects.
    bool parse_document(Value& result) {
        std::vector<Frame> stack;
        for (;;) {
            // Read the start of one value.
            skip_ws();
            if (at_end()) return error(kEofValue);
            char c = peek();
            Value v;
            if (c == '[' || c == '{') {
                if (static_cast<int>(stack.size()) >= max_depth_)
                    return error("recursion limit exceeded");
                ++p_;
                bool is_object = c == '{';
                skip_ws();
                if (at_end()) return error(is_object ? kEofObject : kEofList);
                if (peek() == (is_object ? '}' : ']')) {
                    ++p_;
                    v = is_object ? Value::object() : Value::array();
                } else {
                    stack.push_back(Frame{is_object ? Value::object() : Value::array(), {}});
                    if (is_object) {
                        if (peek() != '"') return error("key must be a string");
                        if (!parse_key(stack.back().key)) return false;
                    }
                    continue;
                }
            } else if (!parse_scalar(v)) {
                return false;
            }

            // A value is complete: hand it to its container, closing as many
            // containers as end here.
            for (;;) {
                if (stack.empty()) {
                    skip_ws();
                    if (!at_end()) return error("trailing characters");
                    result = std::move(v);
                    return true;
                }
                Frame& top = stack.back();
                bool is_object = top.container.is_object();
                if (is_object) {
                    top.container.insert(std::move(top.key), std::move(v));
                    top.key.clear();
                } else {
                    top.container.push_back(std::move(v));
                }
                skip_ws();
                if (at_end()) return error(is_object ? kEofObject : kEofList);
                char d = peek();
                char close = is_object ? '}' : ']';
                if (d == close) {
                    ++p_;
                    v = std::move(top.container);
                    stack.pop_back();
                    continue;
                }
                if (d != ',')
                    return error(is_object ? "expected `,` or `}`" : "expected `,` or `]`");
                ++p_;
                skip_ws();
                if (at_end()) return error(kEofValue);
                if (peek() == close) return error("trailing comma");
                if (is_object) {
                    if (peek() != '"') return error("key must be a string");
                    if (!parse_key(top.key)) return false;
                }
                break;
            }
        }
    }

    // At '"': the key, then the colon.
    bool parse_key(std::string& key) {
        if (!parse_string(key)) return false;
        skip_ws();
        if (at_end()) return error(kEofObject);
        if (peek() != ':') return error("expected `:`");
        ++p_;
        return true;
    }

    bool parse_scalar(Value& out) {
        char c = peek();
        switch (c) {
            case 'n':
                if (!parse_ident("null")) return false;
                out = Value();
                return true;
            case 't':
                if (!parse_ident("true")) return false;
                out = Value(true);
                return true;
            case 'f':
                if (!parse_ident("false")) return false;
                out = Value(false);
                return true;
            case '"': {
                std::string s;
                if (!parse_string(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            default:
                if (c == '-' || is_digit(c)) return parse_number(out);
                return error("expected value");
        }
    }

    bool parse_ident(std::string_view word) {
        ++p_;
        for (std::size_t i = 1; i < word.size(); ++i, ++p_) {
            if (at_end()) return error(kEofValue);
            if (peek() != word[i]) return error("expected ident");
        }
        return true;
    }

    bool read_hex4(std::uint32_t& n) {
        n = 0;
        for (int i = 0; i < 4; ++i, ++p_) {
            if (at_end()) return error(kEofString);
            int h = hex_value(peek());
            if (h < 0) return error("invalid escape");
            n = n * 16 + static_cast<std::uint32_t>(h);
        }
        return true;
    }

    // After "\u".
    bool parse_unicode_escape(std::string& out) {
        std::uint32_t n;
        if (!read_hex4(n)) return false;
        if (n >= 0xDC00 && n <= 0xDFFF) return error("lone leading surrogate in hex escape");
        if (n < 0xD800 || n > 0xDBFF) {
            append_utf8(out, n);
            return true;
        }
        if (at_end()) return error(kEofString);
        if (peek() != '\\') return error("unexpected end of hex escape");
        ++p_;
        if (at_end()) return error(kEofString);
        if (peek() != 'u') return error("unexpected end of hex escape");
        ++p_;
        std::uint32_t n2;
        if (!read_hex4(n2)) return false;
        if (n2 < 0xDC00 || n2 > 0xDFFF) return error("lone leading surrogate in hex escape");
        append_utf8(out, 0x10000 + ((n - 0xD800) << 10) + (n2 - 0xDC00));
        return true;
    }

    // At '"'.
    bool parse_string(std::string& out) {
        ++p_;
        for (;;) {
            std::size_t run = p_;
            while (p_ < t_.size()) {
                unsigned char c = static_cast<unsigned char>(t_[p_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(t_.data() + run, p_ - run);
            if (at_end()) return error(kEofString);
            unsigned char c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20)
                return error("control character (\\u0000-\\u001F) found while parsing a string");
            if (c >= 0x80) {
                std::size_t len = utf8::sequence_length(t_.substr(p_));
                if (len == 0) return error("invalid unicode code point");
                out.append(t_.data() + p_, len);
                p_ += len;
                continue;
            }
            // Backslash.
            ++p_;
            if (at_end()) return error(kEofString);
            char e = peek();
            ++p_;
            switch (e) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    if (!parse_unicode_escape(out)) return false;
                    break;
                default:
                    return error("invalid escape");
            }
        }
    }

    bool scan_digits() {
        if (at_end()) return error(kEofValue);
        if (!is_digit(peek())) return error("invalid number");
        while (!at_end() && is_digit(peek())) ++p_;
        return true;
    }

    bool parse_number(Value& out) {
        std::size_t start = p_;
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++p_;
        }
        if (at_end()) return error(kEofValue);
        std::size_t int_start = p_;
        if (peek() == '0') {
            ++p_;
            if (!at_end() && is_digit(peek())) return error("invalid number");
        } else if (!scan_digits()) {
            return false;
        }
        std::size_t int_end = p_;
        bool whole = true;
        if (!at_end() && peek() == '.') {
            whole = false;
            ++p_;
            if (!scan_digits()) return false;
        }
        std::size_t exp_start = 0;
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            whole = false;
            ++p_;
            exp_start = p_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++p_;
            if (!scan_digits()) return false;
        }
        std::string_view lexeme = t_.substr(start, p_ - start);

        if (whole) {
            std::uint64_t u = 0;
            auto [ptr, ec] = std::from_chars(t_.data() + int_start, t_.data() + int_end, u);
            (void)ptr;
            if (ec == std::errc()) {
                constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
                if (!negative) {
                    out = Value(u);
                    return true;
                }
                if (u == 0) {
                    out = Value(-0.0);
                    return true;
                }
                if (u <= kMinMagnitude) {
                    out = Value(static_cast<std::int64_t>(0 - u));
                    return true;
                }
            }
            // Too wide for a 64-bit integer: read as a double.
        }
        double d = 0;
        auto [ptr, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), d);
        (void)ptr;
        if (ec == std::errc::result_out_of_range) {
            if (decimal_exponent(int_start, int_end, exp_start) > 0)
                return error("number out of range");
            d = negative ? -0.0 : 0.0;
        } else if (ec != std::errc()) {
            return error("invalid number");
        }
        out = Value(d);
        return true;
    }

    // Rough decimal exponent of the number's first significant digit, used
    // only to tell an overflow from an underflow.
    long long decimal_exponent(std::size_t int_start, std::size_t int_end,
                               std::size_t exp_start) const {
        long long e = 0;
        std::size_t i = int_start;
        while (i < int_end && t_[i] == '0') ++i;
        if (i < int_end) {
            e = static_cast<long long>(int_end - i) - 1;
        } else {
            std::size_t f = int_end + 1;  // after '.'
            long long zeros = 0;
            while (f < t_.size() && t_[f] == '0') {
                ++zeros;
                ++f;
            }
            e = -(zeros + 1);
        }
        if (exp_start != 0) {
            std::size_t k = exp_start;
            bool neg = false;
            if (t_[k] == '+' || t_[k] == '-') neg = t_[k++] == '-';
            long long x = 0;
            while (k < t_.size() && is_digit(t_[k])) {
                if (x < 1'000'000'000) x = x * 10 + (t_[k] - '0');
                ++k;
            }
            e += neg ? -x : x;
        }
        return e;
    }

    std::string_view t_;
    std::size_t p_ = 0;
    int max_depth_;
    std::string err_;
};

}  // namespace

Result<Value> parse(std::string_view text, int max_depth) {
    return Parser(text, max_depth).run();
}

}  // namespace gyrolune::json
