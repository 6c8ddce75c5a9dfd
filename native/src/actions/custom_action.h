// The four parameterised action forms ("keys:", "shortcuts:", "url:", "open:"), parsed out of an
// action id, and their display labels. The text parts point into the id, which must outlive them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "actions/key_combo.h"

namespace gyrolune::custom_action {

struct Keys {
    KeyCombo combo;
    bool operator==(const Keys&) const = default;
};
struct Shortcut {
    std::string_view name;  // exactly as written, not trimmed
    bool operator==(const Shortcut&) const = default;
};
struct Url {
    std::string_view url;
    bool operator==(const Url&) const = default;
};
struct Open {
    std::string_view path;  // absolute
    bool operator==(const Open&) const = default;
};

using CustomAction = std::variant<Keys, Shortcut, Url, Open>;

inline constexpr std::string_view kKeysPrefix = "keys:";
inline constexpr std::string_view kShortcutsPrefix = "shortcuts:";
inline constexpr std::string_view kUrlPrefix = "url:";
inline constexpr std::string_view kOpenPrefix = "open:";

// Longest shortcut name in characters and longest URL in bytes.
inline constexpr std::size_t kMaxShortcutNameChars = 200;
inline constexpr std::size_t kMaxUrlBytes = 2000;

// The rules of each form on its argument (the text after the prefix).
bool is_valid_shortcut_name(std::string_view name);
bool is_valid_url(std::string_view url);
bool is_valid_open_path(std::string_view path);

// Parses an id by its prefix; none when no form applies or the argument breaks the form's rules.
// An id that is not valid UTF-8 is never a custom action.
std::optional<CustomAction> parse(std::string_view id);

// The display label: "按 Shift+Super+4", "快捷指令「name」", "打开 example.com",
// "打开「Documents」".
std::string label(const CustomAction& action);

// The short form of a URL that its label shows (host without user info and "www.", at most 32
// characters).
std::string url_short_form(std::string_view url);

}  // namespace gyrolune::custom_action
