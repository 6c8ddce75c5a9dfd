// Posting keys in a Wayland session through the compositor's virtual-keyboard protocol
// (zwp_virtual_keyboard_v1, offered by wlroots compositors). The keyboard brings its own keymap,
// the default one of xkbcommon (XKB_DEFAULT_LAYOUT and the like, else US), so the key codes sent
// are evdev positions whatever layout the user types with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gyrolune::platform::linux_wayland {

class VirtualKeyboard {
  public:
    // A keyboard on a connection of its own to WAYLAND_DISPLAY (or `display`); null when there is
    // no compositor, it offers no virtual keyboard or no seat, or no keymap could be made.
    static std::unique_ptr<VirtualKeyboard> open(const char* display = nullptr);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // The modifiers down in order, the key down and up, the modifiers up in reverse, each with the
    // modifier state the receiving client reads; every key that went down is released. Evdev key
    // codes. False when the connection broke on the way.
    bool post(const std::vector<unsigned>& modifiers, unsigned key);

    struct Parts;

  private:
    explicit VirtualKeyboard(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace gyrolune::platform::linux_wayland
