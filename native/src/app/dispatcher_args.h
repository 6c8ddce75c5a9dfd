// Page arguments of a command: how one is read from the call's argument object, and the texts a
// call is refused with when a required key is missing or a value has the wrong kind.
//
//   text_arg("message")                 a required string
//   bool_arg("enabled")                 a required boolean
//   optional_text_arg("replacing")      a string, missing or null (both give nullopt)
//   arg<Patch>("patch", read_patch)     a required value read by the owner's own reader
//   optional_arg<T>("key", reader)      likewise, missing or null allowed
//
// A reader gets the JSON value (never for a missing key) and answers the value or its message, for
// a wrong kind the JSON reader's type error, e.g. "invalid type: null, expected a string".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/value.h"
#include "util/result.h"

namespace gyrolune::app {

// The parsed argument object of one call. A value that is not an object holds no keys.
class CommandArguments {
  public:
    CommandArguments() = default;
    explicit CommandArguments(json::Value value) : value_(std::move(value)) {}
    // The value of `key` (the last one when the key was written twice), or nullptr.
    const json::Value* find(std::string_view key) const;

  private:
    json::Value value_;
};

// "invalid args `{key}` for command `{command}`: {message}"
std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view message);
// "command {command} missing required key {key}"
std::string missing_key_text(std::string_view command, std::string_view key);

Result<std::string> read_text(const json::Value& v);
Result<bool> read_bool(const json::Value& v);

template <class T>
using ArgReader = std::function<Result<T>(const json::Value&)>;

// A required page argument.
template <class T>
struct Arg {
    using value_type = T;
    std::string key;
    ArgReader<T> read;

    Result<T> extract(const CommandArguments& args, std::string_view command) const {
        const json::Value* v = args.find(key);
        if (v == nullptr)
            return fail(invalid_args_text(key, command, missing_key_text(command, key)));
        Result<T> r = read(*v);
        if (!r.ok()) return fail(invalid_args_text(key, command, r.error()));
        return r;
    }
};

// A page argument that may be missing or null; both read as nullopt.
template <class T>
struct OptionalArg {
    using value_type = std::optional<T>;
    std::string key;
    ArgReader<T> read;

    Result<std::optional<T>> extract(const CommandArguments& args, std::string_view command) const {
        const json::Value* v = args.find(key);
        if (v == nullptr || v->is_null()) return std::optional<T>();
        Result<T> r = read(*v);
        if (!r.ok()) return fail(invalid_args_text(key, command, r.error()));
        return std::optional<T>(std::move(r).value());
    }
};

template <class T>
Arg<T> arg(std::string key, ArgReader<T> read) {
    return Arg<T>{std::move(key), std::move(read)};
}

template <class T>
OptionalArg<T> optional_arg(std::string key, ArgReader<T> read) {
    return OptionalArg<T>{std::move(key), std::move(read)};
}

inline Arg<std::string> text_arg(std::string key) {
    return arg<std::string>(std::move(key), read_text);
}
inline Arg<bool> bool_arg(std::string key) {
    return arg<bool>(std::move(key), read_bool);
}
inline OptionalArg<std::string> optional_text_arg(std::string key) {
    return optional_arg<std::string>(std::move(key), read_text);
}

}  // namespace gyrolune::app
