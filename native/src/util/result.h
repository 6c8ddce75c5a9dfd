// A value or the error that explains why there is none: the text the user reads and, where code
// decides on the failure, its kind. Code branches on the kind, never on the wording.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace gyrolune {

enum class ErrorKind {
    other,           // nothing decides on it; the text says it all
    not_configured,  // the build lacks what the call needs (no update endpoint or key)
    up_to_date,      // there is nothing newer to install
};

struct Error {
    std::string text;
    ErrorKind kind = ErrorKind::other;
};

inline Error fail(std::string text, ErrorKind kind = ErrorKind::other) {
    return Error{std::move(text), kind};
}

// Dropping one unread loses its error: where that is right, the drop is a visible void cast.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const std::string& error() const { return std::get<1>(v_).text; }
    ErrorKind error_kind() const { return std::get<1>(v_).kind; }
    // The whole error, to hand on as the failure of another call.
    const Error& failure() const { return std::get<1>(v_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

  private:
    std::variant<T, Error> v_;
};

// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() {
    return Unit{};
}

}  // namespace gyrolune
