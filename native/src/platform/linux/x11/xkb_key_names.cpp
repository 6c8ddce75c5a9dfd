#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/x11/xkb_key_names.h"

#include <cstdio>
#include <cstring>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

namespace {

void free_keyboard(XkbDescRec* keyboard) {
    XkbFreeKeyboard(keyboard, 0, True);
}
using Keyboard = handle::Unique<XkbDescRec, free_keyboard>;

struct Named {
    std::string_view code, name;
};

// Positions of the US layout, as the UI Events key codes name them.
constexpr Named kKeys[] = {
    {"KeyQ", "AD01"},        {"KeyW", "AD02"},         {"KeyE", "AD03"},
    {"KeyR", "AD04"},        {"KeyT", "AD05"},         {"KeyY", "AD06"},
    {"KeyU", "AD07"},        {"KeyI", "AD08"},         {"KeyO", "AD09"},
    {"KeyP", "AD10"},        {"KeyA", "AC01"},         {"KeyS", "AC02"},
    {"KeyD", "AC03"},        {"KeyF", "AC04"},         {"KeyG", "AC05"},
    {"KeyH", "AC06"},        {"KeyJ", "AC07"},         {"KeyK", "AC08"},
    {"KeyL", "AC09"},        {"KeyZ", "AB01"},         {"KeyX", "AB02"},
    {"KeyC", "AB03"},        {"KeyV", "AB04"},         {"KeyB", "AB05"},
    {"KeyN", "AB06"},        {"KeyM", "AB07"},         {"Digit1", "AE01"},
    {"Digit2", "AE02"},      {"Digit3", "AE03"},       {"Digit4", "AE04"},
    {"Digit5", "AE05"},      {"Digit6", "AE06"},       {"Digit7", "AE07"},
    {"Digit8", "AE08"},      {"Digit9", "AE09"},       {"Digit0", "AE10"},
    {"Minus", "AE11"},       {"Equal", "AE12"},        {"Backquote", "TLDE"},
    {"BracketLeft", "AD11"}, {"BracketRight", "AD12"}, {"Backslash", "BKSL"},
    {"Semicolon", "AC10"},   {"Quote", "AC11"},        {"Comma", "AB08"},
    {"Period", "AB09"},      {"Slash", "AB10"},        {"Space", "SPCE"},
    {"Enter", "RTRN"},       {"Tab", "TAB"},           {"ArrowUp", "UP"},
    {"ArrowDown", "DOWN"},   {"ArrowLeft", "LEFT"},    {"ArrowRight", "RGHT"},
};

}  // namespace

std::optional<std::string> xkb_key_name(std::string_view code) {
    for (const auto& k : kKeys)
        if (k.code == code) return std::string(k.name);
    // F1 ... F20 are <FK01> ... <FK20>.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (code[1] == '0' || n < 1 || n > 20) return std::nullopt;
        char name[5];
        std::snprintf(name, sizeof name, "FK%02d", n);
        return std::string(name);
    }
    return std::nullopt;
}

std::optional<unsigned char> keycode_for_key_name(Display* display, std::string_view key_name) {
    if (!display || key_name.empty() || key_name.size() > XkbKeyNameLength) return std::nullopt;
    const Keyboard desc(XkbGetMap(display, 0, XkbUseCoreKbd));
    if (!desc) return std::nullopt;
    std::optional<unsigned char> found;
    if (XkbGetNames(display, XkbKeyNamesMask | XkbKeyAliasesMask, desc.get()) == Success &&
        desc->names && desc->names->keys) {
        char wanted[XkbKeyNameLength] = {};
        std::memcpy(wanted, key_name.data(), key_name.size());
        for (int kc = desc->min_key_code; kc <= desc->max_key_code && !found; ++kc)
            if (std::memcmp(desc->names->keys[kc].name, wanted, XkbKeyNameLength) == 0)
                found = static_cast<unsigned char>(kc);
        // An alias (for instance <LatQ> for <AD01> in some keycode sets) names the same key.
        for (int i = 0; !found && desc->names->key_aliases && i < desc->names->num_key_aliases;
             ++i) {
            const XkbKeyAliasRec& a = desc->names->key_aliases[i];
            if (std::memcmp(a.alias, wanted, XkbKeyNameLength) != 0) continue;
            for (int kc = desc->min_key_code; kc <= desc->max_key_code; ++kc)
                if (std::memcmp(desc->names->keys[kc].name, a.real, XkbKeyNameLength) == 0) {
                    found = static_cast<unsigned char>(kc);
                    break;
                }
        }
    }
    return found;
}

}  // namespace gyrolune::platform::linux_host
