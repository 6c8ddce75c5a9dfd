// The modifiers and the 81 keys a "keys:" action can press, with everything each layer needs to
// name, draw or post them: the name ids use, what labels show (a modifier's key name such as
// "Super", a key's glyph), the keyboard-event code the page records, the macOS virtual key code,
// and on X11 the keycode (evdev code + 8), the keysym name and the XKB key name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace gyrolune::custom_action {

// Index into the modifier table; also the canonical order of a combination.
enum class Modifier : std::uint8_t { control = 0, option = 1, shift = 2, command = 3 };
inline constexpr std::size_t kModifierCount = 4;

struct ModifierInfo {
    std::string_view name;            // "control"
    std::string_view glyph;           // the key's name as shown: "Ctrl"
    std::string_view event_property;  // keyboard-event flag on the page: "ctrlKey"
    std::uint32_t mac_event_flag;     // 0x40000
    std::uint32_t mac_left_key_bit;   // 0x1
    std::uint8_t x11_keycode;         // left-hand key: 37 (Control_L)
    std::string_view x11_keysym;      // "Control_L"
};

struct KeyInfo {
    std::string_view name;        // "a"
    std::string_view glyph;       // "A"
    std::string_view event_code;  // keyboard-event code on the page: "KeyA"
    std::uint8_t mac_key_code;    // 0x00
    std::uint8_t x11_keycode;     // 38
    std::string_view x11_keysym;  // "a"
    std::string_view xkb_name;    // "AC01"
};

inline constexpr std::size_t kKeyCount = 81;

// Both tables in their fixed order.
std::span<const ModifierInfo, kModifierCount> modifier_table();
std::span<const KeyInfo, kKeyCount> key_table();

const ModifierInfo& modifier_info(Modifier m);

// Exact byte lookups; none when no row matches.
std::optional<Modifier> find_modifier(std::string_view name);
std::optional<std::uint8_t> find_key(std::string_view name);
std::optional<std::uint8_t> find_key_by_event_code(std::string_view code);

}  // namespace gyrolune::custom_action
