// A parsed JSON document: null, boolean, number, string, array or object.
//
// Objects keep their members in the order they were written, duplicates
// included, so a reader can decide itself what a repeated key means; `find`
// answers the last member of a name, which is what most callers want.
// Numbers keep the form they were read in: a non-negative whole number as
// u64, a negative whole number as i64, everything else as f64.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gyrolune::json {

enum class Kind { Null, Bool, Number, String, Array, Object };
enum class NumberKind { U64, I64, F64 };

struct Member;

class Value {
  public:
    // The constructors are defined below, after Member: a vector of an incomplete type may not be
    // built or destroyed where its element is still incomplete (clang with a C++20 library).
    Value();  // null
    Value(std::nullptr_t);
    Value(bool b);
    Value(int n);
    Value(std::int64_t n);
    Value(std::uint64_t n);
    Value(double d);
    Value(std::string s);
    Value(std::string_view s);
    Value(const char* s);

    static Value array();
    static Value object();

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_bool() const { return kind_ == Kind::Bool; }
    bool is_number() const { return kind_ == Kind::Number; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    // Accessors: only meaningful for the matching kind.
    bool as_bool() const { return b_; }
    NumberKind number_kind() const { return nkind_; }
    std::uint64_t as_u64() const { return u_; }
    std::int64_t as_i64() const { return i_; }
    // Any number as a double (whole numbers converted).
    double as_f64() const;
    const std::string& as_string() const { return s_; }
    std::string& as_string() { return s_; }
    const std::vector<Value>& items() const { return items_; }
    std::vector<Value>& items() { return items_; }
    const std::vector<Member>& members() const { return members_; }
    std::vector<Member>& members() { return members_; }

    // Array: append an element. Object: append a member (no duplicate check).
    Value& push_back(Value v);
    Value& insert(std::string key, Value v);
    // Object: the last member named `key`, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    bool operator==(const Value& other) const;

  private:
    explicit Value(Kind k);

    Kind kind_ = Kind::Null;
    NumberKind nkind_ = NumberKind::U64;
    bool b_ = false;
    std::uint64_t u_ = 0;
    std::int64_t i_ = 0;
    double f_ = 0;
    std::string s_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member& other) const = default;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : kind_(Kind::Bool), b_(b) {}
inline Value::Value(int n) : Value(static_cast<std::int64_t>(n)) {}
inline Value::Value(std::uint64_t n) : kind_(Kind::Number), nkind_(NumberKind::U64), u_(n) {}
inline Value::Value(double d) : kind_(Kind::Number), nkind_(NumberKind::F64), f_(d) {}
inline Value::Value(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
inline Value::Value(std::string_view s) : kind_(Kind::String), s_(s) {}
inline Value::Value(const char* s) : kind_(Kind::String), s_(s) {}
inline Value::Value(Kind k) : kind_(k) {}
inline Value Value::array() {
    return Value(Kind::Array);
}
inline Value Value::object() {
    return Value(Kind::Object);
}

}  // namespace gyrolune::json
