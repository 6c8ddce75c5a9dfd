#include "actions/key_table.h"

#include <array>

namespace gyrolune::custom_action {
namespace {

constexpr std::array<ModifierInfo, kModifierCount> kModifiers{{
    {"control", "Ctrl", "ctrlKey", 0x40000, 0x1, 37, "Control_L"},
    {"option", "Alt", "altKey", 0x80000, 0x20, 64, "Alt_L"},
    {"shift", "Shift", "shiftKey", 0x20000, 0x2, 50, "Shift_L"},
    {"command", "Super", "metaKey", 0x100000, 0x8, 133, "Super_L"},
}};

constexpr std::array<KeyInfo, kKeyCount> kKeys{{
    {"a", "A", "KeyA", 0x00, 38, "a", "AC01"},
    {"b", "B", "KeyB", 0x0b, 56, "b", "AB05"},
    {"c", "C", "KeyC", 0x08, 54, "c", "AB03"},
    {"d", "D", "KeyD", 0x02, 40, "d", "AC03"},
    {"e", "E", "KeyE", 0x0e, 26, "e", "AD03"},
    {"f", "F", "KeyF", 0x03, 41, "f", "AC04"},
    {"g", "G", "KeyG", 0x05, 42, "g", "AC05"},
    {"h", "H", "KeyH", 0x04, 43, "h", "AC06"},
    {"i", "I", "KeyI", 0x22, 31, "i", "AD08"},
    {"j", "J", "KeyJ", 0x26, 44, "j", "AC07"},
    {"k", "K", "KeyK", 0x28, 45, "k", "AC08"},
    {"l", "L", "KeyL", 0x25, 46, "l", "AC09"},
    {"m", "M", "KeyM", 0x2e, 58, "m", "AB07"},
    {"n", "N", "KeyN", 0x2d, 57, "n", "AB06"},
    {"o", "O", "KeyO", 0x1f, 32, "o", "AD09"},
    {"p", "P", "KeyP", 0x23, 33, "p", "AD10"},
    {"q", "Q", "KeyQ", 0x0c, 24, "q", "AD01"},
    {"r", "R", "KeyR", 0x0f, 27, "r", "AD04"},
    {"s", "S", "KeyS", 0x01, 39, "s", "AC02"},
    {"t", "T", "KeyT", 0x11, 28, "t", "AD05"},
    {"u", "U", "KeyU", 0x20, 30, "u", "AD07"},
    {"v", "V", "KeyV", 0x09, 55, "v", "AB04"},
    {"w", "W", "KeyW", 0x0d, 25, "w", "AD02"},
    {"x", "X", "KeyX", 0x07, 53, "x", "AB02"},
    {"y", "Y", "KeyY", 0x10, 29, "y", "AD06"},
    {"z", "Z", "KeyZ", 0x06, 52, "z", "AB01"},
    {"0", "0", "Digit0", 0x1d, 19, "0", "AE10"},
    {"1", "1", "Digit1", 0x12, 10, "1", "AE01"},
    {"2", "2", "Digit2", 0x13, 11, "2", "AE02"},
    {"3", "3", "Digit3", 0x14, 12, "3", "AE03"},
    {"4", "4", "Digit4", 0x15, 13, "4", "AE04"},
    {"5", "5", "Digit5", 0x17, 14, "5", "AE05"},
    {"6", "6", "Digit6", 0x16, 15, "6", "AE06"},
    {"7", "7", "Digit7", 0x1a, 16, "7", "AE07"},
    {"8", "8", "Digit8", 0x1c, 17, "8", "AE08"},
    {"9", "9", "Digit9", 0x19, 18, "9", "AE09"},
    {"minus", "-", "Minus", 0x1b, 20, "minus", "AE11"},
    {"equal", "=", "Equal", 0x18, 21, "equal", "AE12"},
    {"leftbracket", "[", "BracketLeft", 0x21, 34, "bracketleft", "AD11"},
    {"rightbracket", "]", "BracketRight", 0x1e, 35, "bracketright", "AD12"},
    {"backslash", "\\", "Backslash", 0x2a, 51, "backslash", "BKSL"},
    {"semicolon", ";", "Semicolon", 0x29, 47, "semicolon", "AC10"},
    {"quote", "'", "Quote", 0x27, 48, "apostrophe", "AC11"},
    {"comma", ",", "Comma", 0x2b, 59, "comma", "AB08"},
    {"period", ".", "Period", 0x2f, 60, "period", "AB09"},
    {"slash", "/", "Slash", 0x2c, 61, "slash", "AB10"},
    {"grave", "`", "Backquote", 0x32, 49, "grave", "TLDE"},
    {"return", "↩", "Enter", 0x24, 36, "Return", "RTRN"},
    {"tab", "⇥", "Tab", 0x30, 23, "Tab", "TAB"},
    {"space", "空格", "Space", 0x31, 65, "space", "SPCE"},
    {"delete", "⌫", "Backspace", 0x33, 22, "BackSpace", "BKSP"},
    {"forwarddelete", "⌦", "Delete", 0x75, 119, "Delete", "DELE"},
    {"escape", "esc", "Escape", 0x35, 9, "Escape", "ESC"},
    {"left", "←", "ArrowLeft", 0x7b, 113, "Left", "LEFT"},
    {"right", "→", "ArrowRight", 0x7c, 114, "Right", "RGHT"},
    {"up", "↑", "ArrowUp", 0x7e, 111, "Up", "UP"},
    {"down", "↓", "ArrowDown", 0x7d, 116, "Down", "DOWN"},
    {"home", "↖", "Home", 0x73, 110, "Home", "HOME"},
    {"end", "↘", "End", 0x77, 115, "End", "END"},
    {"pageup", "⇞", "PageUp", 0x74, 112, "Page_Up", "PGUP"},
    {"pagedown", "⇟", "PageDown", 0x79, 117, "Page_Down", "PGDN"},
    {"f1", "F1", "F1", 0x7a, 67, "F1", "FK01"},
    {"f2", "F2", "F2", 0x78, 68, "F2", "FK02"},
    {"f3", "F3", "F3", 0x63, 69, "F3", "FK03"},
    {"f4", "F4", "F4", 0x76, 70, "F4", "FK04"},
    {"f5", "F5", "F5", 0x60, 71, "F5", "FK05"},
    {"f6", "F6", "F6", 0x61, 72, "F6", "FK06"},
    {"f7", "F7", "F7", 0x62, 73, "F7", "FK07"},
    {"f8", "F8", "F8", 0x64, 74, "F8", "FK08"},
    {"f9", "F9", "F9", 0x65, 75, "F9", "FK09"},
    {"f10", "F10", "F10", 0x6d, 76, "F10", "FK10"},
    {"f11", "F11", "F11", 0x67, 95, "F11", "FK11"},
    {"f12", "F12", "F12", 0x6f, 96, "F12", "FK12"},
    {"f13", "F13", "F13", 0x69, 191, "F13", "FK13"},
    {"f14", "F14", "F14", 0x6b, 192, "F14", "FK14"},
    {"f15", "F15", "F15", 0x71, 193, "F15", "FK15"},
    {"f16", "F16", "F16", 0x6a, 194, "F16", "FK16"},
    {"f17", "F17", "F17", 0x40, 195, "F17", "FK17"},
    {"f18", "F18", "F18", 0x4f, 196, "F18", "FK18"},
    {"f19", "F19", "F19", 0x50, 197, "F19", "FK19"},
    {"f20", "F20", "F20", 0x5a, 198, "F20", "FK20"},
}};

}  // namespace

std::span<const ModifierInfo, kModifierCount> modifier_table() {
    return kModifiers;
}

std::span<const KeyInfo, kKeyCount> key_table() {
    return kKeys;
}

const ModifierInfo& modifier_info(Modifier m) {
    return kModifiers[static_cast<std::size_t>(m)];
}

std::optional<Modifier> find_modifier(std::string_view name) {
    for (std::size_t i = 0; i < kModifiers.size(); ++i) {
        if (kModifiers[i].name == name) return static_cast<Modifier>(i);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> find_key(std::string_view name) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].name == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> find_key_by_event_code(std::string_view code) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].event_code == code) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

}  // namespace gyrolune::custom_action
