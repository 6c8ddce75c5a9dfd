// JSON writers: a streaming writer that appends to one byte buffer, in the
// compact form (no whitespace) or the pretty form (two blanks per level,
// empty arrays and objects as "[]" and "{}", no final line feed), and the
// number and text forms shared by every writer:
//
//   - whole numbers in plain decimal digits;
//   - doubles as the shortest digits that read back the same, in plain
//     notation when the first significant digit's exponent lies in -5..15
//     (a whole number keeps ".0"), otherwise as d[.ddd]e±x; NaN and the
//     infinities as null;
//   - texts with \" \\ \b \t \n \f \r escaped, other characters below 32 as
//     \u00xx (lower-case hex), everything else as raw UTF-8. A byte sequence
//     that is not valid UTF-8 is written as U+FFFD, so the output is always
//     valid UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace gyrolune::json {

void append_string(std::string& out, std::string_view text);
void append_f64(std::string& out, double d);
void append_u64(std::string& out, std::uint64_t n);
void append_i64(std::string& out, std::int64_t n);

enum class Style { Compact, Pretty };

class Writer {
  public:
    explicit Writer(std::string& out, Style style = Style::Compact)
        : out_(out), pretty_(style == Style::Pretty) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // Inside an object: the next member's key; its value follows.
    void key(std::string_view k);

    void string(std::string_view s);
    // The text, or null when there is none.
    void string_or_null(const std::optional<std::string>& s);
    void boolean(bool b);
    void null();
    void u64(std::uint64_t n);
    void i64(std::int64_t n);
    void f64(double d);
    void value(const Value& v);

  private:
    void before_value();
    void newline_indent(std::size_t level);
    void close(char bracket);

    std::string& out_;
    bool pretty_;
    bool after_key_ = false;
    std::vector<std::uint32_t> counts_;  // elements written in each open container
};

std::string write_compact(const Value& v);
std::string write_pretty(const Value& v);

}  // namespace gyrolune::json
