// Key events through XTest, each thread on its own display connection (the key-posting worker
// never shares the main thread's connection).
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status  // Xlib's macro; the project's Status is meant below

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"
#include "system/key_sequence.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_system {
namespace {

namespace text = system::text;
using custom_action::Modifier;

using ModifierMap = handle::Unique<XModifierKeymap, XFreeModifiermap>;

void free_keyboard(XkbDescRec* keyboard) {
    XkbFreeKeyboard(keyboard, 0, True);
}
using Keyboard = handle::Unique<XkbDescRec, free_keyboard>;

// The display connection of the calling thread, opened on first use and closed when the thread
// ends.
class ThreadDisplay {
  public:
    Display* get() {
        if (!tried_) {
            tried_ = true;
            display_.reset(XOpenDisplay(nullptr));
            if (display_) {
                int event, error, major, minor;
                xtest_ = XTestQueryExtension(display_.get(), &event, &error, &major, &minor);
                evdev_ = keycodes_are_evdev(display_.get());
            }
        }
        return display_.get();
    }
    bool xtest() { return get() && xtest_; }
    bool evdev() { return get() && evdev_; }

  private:
    static bool keycodes_are_evdev(Display* d) {
        const Keyboard desc(XkbAllocKeyboard());
        if (!desc) return false;
        if (XkbGetNames(d, XkbKeycodesNameMask, desc.get()) != Success || !desc->names ||
            !desc->names->keycodes)
            return false;
        const handle::XData<char> name(XGetAtomName(d, desc->names->keycodes));
        return name && std::string_view(name.get()).starts_with("evdev");
    }

    handle::XDisplay display_;
    bool tried_ = false;
    bool xtest_ = false;
    bool evdev_ = false;
};

thread_local ThreadDisplay t_display;

KeyCode keycode_of(Display* d, std::string_view keysym_name) {
    KeySym sym = XStringToKeysym(std::string(keysym_name).c_str());
    if (sym == NoSymbol) return 0;
    return XKeysymToKeycode(d, sym);
}

// Gives a keycode without any symbols the keysym, for keys the current map lacks (F13 to F20 carry
// other symbols on the usual evdev map). The mapping is left in place: a client reads the new map
// only when it handles the mapping notice, which may be after the key event.
KeyCode map_spare_keycode(Display* d, std::string_view keysym_name) {
    KeySym sym = XStringToKeysym(std::string(keysym_name).c_str());
    if (sym == NoSymbol) return 0;
    int min = 0, max = 0;
    XDisplayKeycodes(d, &min, &max);
    int per = 0;
    const handle::XData<KeySym> map(
        XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per));
    if (!map) return 0;
    KeyCode spare = 0;
    for (int code = max; code >= min && !spare; --code) {  // from the top: the rarely used codes
        const KeySym* row = map.get() + static_cast<std::ptrdiff_t>(code - min) * per;
        if (std::all_of(row, row + per, [](KeySym s) { return s == NoSymbol; }))
            spare = static_cast<KeyCode>(code);
    }
    if (!spare) return 0;
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, spare, 2, syms, 1);
    XSync(d, False);
    return spare;
}

bool is_high_function_key(std::string_view keysym) {
    return keysym.size() == 3 && keysym[0] == 'F' && keysym[1] == '1' && keysym[2] >= '3' &&
           keysym[2] <= '9';
}

// The keycode a key of the key table is posted with: its physical position on an evdev server (so
// letters and digits are the US-layout keys whatever layout is active), else by keysym; F13 to F20
// always by keysym ("F20" is the only two-digit one above F19).
KeyCode key_keycode(ThreadDisplay& td, const custom_action::KeyInfo& key) {
    Display* d = td.get();
    bool by_keysym = is_high_function_key(key.x11_keysym) || key.x11_keysym == "F20";
    if (!by_keysym && td.evdev() && key.x11_keycode) return key.x11_keycode;
    KeyCode code = keycode_of(d, key.x11_keysym);
    if (!code && by_keysym) code = map_spare_keycode(d, key.x11_keysym);
    return code;
}

class XTestKeys : public Keys {
  public:
    Status post_keys(const custom_action::KeyCombo& combo) override {
        if (!t_display.xtest()) return fail(std::string(text::kNoEventSource));
        Display* d = t_display.get();

        std::vector<KeyCode> modifiers;
        for (Modifier m : combo.modifiers) {
            KeyCode code = keycode_of(d, custom_action::modifier_info(m).x11_keysym);
            if (!code) return fail(std::string(text::kNoKeyEvent));
            modifiers.push_back(code);
        }
        KeyCode key = key_keycode(t_display, combo.key_info());
        if (!key) return fail(std::string(text::kNoKeyEvent));

        std::vector<unsigned> modifier_codes(modifiers.begin(), modifiers.end());
        bool sent = system::send_combination(modifier_codes, key, [&](unsigned code, bool down) {
            return XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime) != 0;
        });
        XSync(d, False);
        if (!sent) return fail(std::string(text::kNoKeyEvent));
        return ok_status();
    }

    HeldModifiers held_modifiers() override {
        HeldModifiers held;
        Display* d = t_display.get();
        if (!d) return held;
        char keys[32];
        XQueryKeymap(d, keys);
        const ModifierMap map(XGetModifierMapping(d));
        if (!map) return held;
        auto is_down = [&](KeyCode c) { return c && (keys[c / 8] & (1 << (c % 8))); };
        for (int row = 0; row < 8; ++row) {
            if (row == LockMapIndex) continue;
            bool row_down = false, alt = false, super = false;
            for (int i = 0; i < map->max_keypermod; ++i) {
                KeyCode code = map->modifiermap[row * map->max_keypermod + i];
                if (!code) continue;
                KeySym sym = XkbKeycodeToKeysym(d, code, 0, 0);
                alt = alt || sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L ||
                      sym == XK_Meta_R;
                super = super || sym == XK_Super_L || sym == XK_Super_R;
                row_down = row_down || is_down(code);
            }
            if (!row_down) continue;
            if (row == ShiftMapIndex)
                held.shift = true;
            else if (row == ControlMapIndex)
                held.control = true;
            else if (alt)
                held.option = true;
            else if (super)
                held.command = true;  // Num Lock's and the other rows do not count
        }
        return held;
    }

    Result<std::string> press_brightness(bool up, const LateKeyFailure&) override {
        if (!t_display.xtest()) return fail(std::string(text::kNoKeyEvents));
        Display* d = t_display.get();
        KeyCode code = keycode_of(d, up ? "XF86MonBrightnessUp" : "XF86MonBrightnessDown");
        if (!code) return fail(std::string(text::kNoBrightnessKey));
        bool ok = XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        if (!ok) return fail(std::string(text::kNoBrightnessKey));
        return std::string(text::kBrightness);
    }
};

}  // namespace

std::unique_ptr<Keys> make_keys() {
    return std::make_unique<XTestKeys>();
}

}  // namespace gyrolune::platform::linux_system
