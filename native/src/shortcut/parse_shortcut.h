// The grammar of the summon shortcut text ("CommandOrControl+Shift+D"): modifier words, then one
// key name, joined by "+". The parser answers the accelerator the global-shortcut service grabs:
// the modifier flags and the physical key's code ("KeyD", "Digit1", "F5", "Space", ...), whose row
// in the key table (custom_action::find_key_by_event_code) gives its X11 keycode and XKB key name.
#pragma once

#include <string_view>

#include "platform/global_shortcut.h"
#include "util/result.h"

namespace gyrolune::shortcut {

inline constexpr std::string_view kNeedsModifier = "快捷键必须包含至少一个修饰键";
inline constexpr std::string_view kUnsupportedModifier = "不支持的修饰键：";  // + the part
inline constexpr std::string_view kUnsupportedKey = "不支持的按键：";         // + the part
inline constexpr std::string_view kShiftAlone =
    "只按 Shift 加一个键会和打字冲突，再加一个 Super、Ctrl 或 Alt";

// Pure. Checks in order: at least two parts; every part before the last a modifier word (exact
// case; "CommandOrControl" and "Command" are Command, "Alt" and "Option" are Option; a repeat
// counts once); the last part a key name (any ASCII case); Shift alone only with F1 to F20.
Result<platform::Accelerator> parse_shortcut(std::string_view text);

}  // namespace gyrolune::shortcut
