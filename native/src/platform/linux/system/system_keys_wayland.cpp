// Key events in a Wayland session: through the compositor's virtual keyboard where it offers one.
// Key posting through XWayland would reach only the X clients, so without the protocol every key
// is refused with the session's own reason.
#include <mutex>

#include "platform/linux/system/system_parts.h"
#include "platform/linux/wayland/virtual_keyboard.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_system {
namespace {

namespace text = system::text;

// The key table's X key codes are evdev codes plus 8 (the evdev keymap's offset).
constexpr unsigned kEvdevOffset = 8;
constexpr unsigned kBrightnessUp = 225, kBrightnessDown = 224;  // KEY_BRIGHTNESSUP/DOWN

class WaylandKeys final : public Keys {
  public:
    explicit WaylandKeys(std::unique_ptr<Keys> x11) : x11_(std::move(x11)) {}

    Status post_keys(const custom_action::KeyCombo& combo) override {
        std::vector<unsigned> modifiers;
        for (custom_action::Modifier m : combo.modifiers) {
            const unsigned code = custom_action::modifier_info(m).x11_keycode;
            if (code <= kEvdevOffset) return fail(std::string(text::kNoKeyEvent));
            modifiers.push_back(code - kEvdevOffset);
        }
        const unsigned key = combo.key_info().x11_keycode;
        if (key <= kEvdevOffset) return fail(std::string(text::kNoKeyEvent));
        return post(modifiers, key - kEvdevOffset, text::kNoKeyEvent);
    }

    // The compositor keeps the keyboard's state to itself; what XWayland saw is all there is.
    HeldModifiers held_modifiers() override { return x11_->held_modifiers(); }

    Result<std::string> press_brightness(bool up) override {
        Status pressed = post({}, up ? kBrightnessUp : kBrightnessDown, text::kNoBrightnessKey);
        if (!pressed.ok()) return fail(pressed.error());
        return std::string(text::kBrightness);
    }

  private:
    Status post(const std::vector<unsigned>& modifiers, unsigned key, std::string_view broken) {
        std::lock_guard lock(mu_);
        // Made on first use and again after the compositor dropped the connection.
        if (!keyboard_) keyboard_ = linux_wayland::VirtualKeyboard::open();
        if (!keyboard_) return fail(std::string(text::kNoWaylandKeys));
        if (keyboard_->post(modifiers, key)) return ok_status();
        keyboard_.reset();
        return fail(std::string(broken));
    }

    std::unique_ptr<Keys> x11_;
    std::mutex mu_;
    std::unique_ptr<linux_wayland::VirtualKeyboard> keyboard_;
};

// No protocol to post keys with: each attempt says so.
class RefusedKeys final : public Keys {
  public:
    explicit RefusedKeys(std::unique_ptr<Keys> x11) : x11_(std::move(x11)) {}
    Status post_keys(const custom_action::KeyCombo&) override {
        return fail(std::string(text::kNoWaylandKeys));
    }
    HeldModifiers held_modifiers() override { return x11_->held_modifiers(); }
    Result<std::string> press_brightness(bool) override {
        return fail(std::string(text::kNoWaylandKeys));
    }

  private:
    std::unique_ptr<Keys> x11_;
};

}  // namespace

std::unique_ptr<Keys> make_wayland_keys(std::unique_ptr<Keys> x11) {
    if (linux_wayland::virtual_keyboard_offered())
        return std::make_unique<WaylandKeys>(std::move(x11));
    return std::make_unique<RefusedKeys>(std::move(x11));
}

}  // namespace gyrolune::platform::linux_system
