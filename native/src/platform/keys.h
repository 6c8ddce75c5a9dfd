// Posting key events into the session, and reading which modifier keys are held.
// Every call may be made from any thread (the key-posting worker uses its own display connection).
#pragma once

#include <functional>
#include <string>

#include "actions/key_combo.h"
#include "util/result.h"

namespace gyrolune::platform {

// Which modifier keys the keyboard currently holds down (Caps Lock and Num Lock do not count).
struct HeldModifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
    bool any() const { return shift || control || option || command; }
    bool operator==(const HeldModifiers&) const = default;
};

// Hears why a key that went out after the call had answered did not arrive (any thread).
using LateKeyFailure = std::function<void(const std::string& why)>;

// The error texts, by session:
//   X11: "X 服务器不支持模拟按键（缺少 XTEST）" (no event source).
//   Wayland: "这个 Wayland 桌面不让应用模拟按键（没有虚拟键盘协议，也没有远程桌面门户）" (neither
//     way offered); through the remote desktop portal, "桌面没有允许模拟按键（远程桌面门户被拒绝）"
//     (the user refused), "桌面还没有允许模拟按键：请在桌面弹出的确认对话框里允许，再试一次" (the
//     consent dialog still open when the wait ran out), "远程桌面门户没有回答，按键没有送出",
//     "远程桌面门户断开了，按键没有送出；下次按键会重新连接" (the portal went away or a call
//     failed), "桌面允许了远程桌面，却没有给出键盘，按键没有送出".
//   Both: "建不了键盘事件" (the key cannot be produced; on Wayland also a virtual keyboard the
//     compositor dropped), "建不了亮度键事件" (the same for the brightness key).
class Keys {
  public:
    virtual ~Keys() = default;

    // Presses the combination's modifier keys (the left-hand ones) in canonical order, presses and
    // releases the key, then releases the modifiers in reverse order. Whatever was pressed is
    // released, even when a later step fails. Through the remote desktop portal the first key may
    // wait for the desktop's consent (up to its limit), so this runs on a worker thread.
    virtual Status post_keys(const custom_action::KeyCombo& combo) = 0;

    virtual HeldModifiers held_modifiers() = 0;

    // Presses and releases the brightness key. Answers "brightness", or fails with one of the
    // texts above. Called on the main thread where the key cannot go out at once (the portal's
    // consent not yet given), it answers "brightness" and a short-lived thread posts the key;
    // `late` hears that key's failure.
    virtual Result<std::string> press_brightness(bool up, const LateKeyFailure& late) = 0;
};

}  // namespace gyrolune::platform
