// Posting key events into the session, and reading which modifier keys are held.
// Every call may be made from any thread (the key-posting worker uses its own display connection).
#pragma once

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

class Keys {
  public:
    virtual ~Keys() = default;

    // Presses the combination's modifier keys (the left-hand ones) in canonical order, presses and
    // releases the key, then releases the modifiers in reverse order. Whatever was pressed is
    // released, even when a later step fails.
    // Errors: "X 服务器不支持模拟按键（缺少 XTEST）" (no event source), "建不了键盘事件" (the key
    // cannot be produced).
    virtual Status post_keys(const custom_action::KeyCombo& combo) = 0;

    virtual HeldModifiers held_modifiers() = 0;

    // Presses and releases the brightness key. Answers "brightness"; fails with "X
    // 服务器不支持模拟按键（缺少 XTEST）" when no key events can be posted at all,
    // "建不了亮度键事件" when the brightness key cannot be produced.
    virtual Result<std::string> press_brightness(bool up) = 0;
};

}  // namespace gyrolune::platform
