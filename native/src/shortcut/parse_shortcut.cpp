#include "shortcut/parse_shortcut.h"

#include <array>
#include <string>
#include <vector>

namespace gyrolune::shortcut {
namespace {

// Applies a modifier word to the accelerator; false when the word is none.
bool apply_modifier(std::string_view word, platform::Accelerator& acc) {
    if (word == "CommandOrControl" || word == "Command") {
        acc.super = true;
    } else if (word == "Control") {
        acc.control = true;
    } else if (word == "Option" || word == "Alt") {
        acc.alt = true;
    } else if (word == "Shift") {
        acc.shift = true;
    } else {
        return false;
    }
    return true;
}

struct NamedKey {
    std::string_view name;  // upper case
    std::string_view code;
};

constexpr std::array<NamedKey, 19> kNamedKeys{{
    {"UP", "ArrowUp"},
    {"DOWN", "ArrowDown"},
    {"LEFT", "ArrowLeft"},
    {"RIGHT", "ArrowRight"},
    {"TAB", "Tab"},
    {"SPACE", "Space"},
    {"ENTER", "Enter"},
    {"RETURN", "Enter"},
    {"MINUS", "Minus"},
    {"EQUAL", "Equal"},
    {"QUOTE", "Quote"},
    {"COMMA", "Comma"},
    {"PERIOD", "Period"},
    {"SLASH", "Slash"},
    {"BACKSLASH", "Backslash"},
    {"SEMICOLON", "Semicolon"},
    {"BACKQUOTE", "Backquote"},
    {"BRACKETLEFT", "BracketLeft"},
    {"BRACKETRIGHT", "BracketRight"},
}};

constexpr unsigned kLastFunctionKey = 20;

// The number of an "F<digits>" name when it is 1 to 20 (ASCII digits only, leading zeros allowed);
// 0 otherwise. Stops counting once the value is past 20, so no length of digits can overflow.
unsigned function_key_number(std::string_view upper) {
    if (upper.size() < 2 || upper[0] != 'F') return 0;
    unsigned value = 0;
    for (char c : upper.substr(1)) {
        if (c < '0' || c > '9') return 0;
        if (value <= kLastFunctionKey) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= kLastFunctionKey ? value : 0;
}

// The key code of a key name, or "" when the name is no summon key.
std::string key_code(std::string_view part, bool& is_function_key) {
    std::string upper(part);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    is_function_key = false;
    // One byte, so a letter outside ASCII (which takes two or more) is never a key.
    if (upper.size() == 1) {
        const char c = upper[0];
        if (c >= 'A' && c <= 'Z') return std::string("Key") + c;
        if (c >= '0' && c <= '9') return std::string("Digit") + c;
        return "";
    }
    if (const unsigned n = function_key_number(upper)) {
        is_function_key = true;
        return "F" + std::to_string(n);
    }
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == upper) return std::string(k.code);
    }
    return "";
}

}  // namespace

Result<platform::Accelerator> parse_shortcut(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        if (plus == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    if (parts.size() < 2) return fail(std::string(kNeedsModifier));

    platform::Accelerator acc;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!apply_modifier(parts[i], acc)) {
            return fail(std::string(kUnsupportedModifier) + std::string(parts[i]));
        }
    }
    bool is_function_key = false;
    acc.code = key_code(parts.back(), is_function_key);
    if (acc.code.empty()) return fail(std::string(kUnsupportedKey) + std::string(parts.back()));

    const bool shift_alone = acc.shift && !acc.control && !acc.alt && !acc.super;
    if (shift_alone && !is_function_key) return fail(std::string(kShiftAlone));
    return acc;
}

}  // namespace gyrolune::shortcut
