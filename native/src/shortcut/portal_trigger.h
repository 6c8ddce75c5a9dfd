// A summon shortcut in the form the desktop portal's global shortcuts take a preferred trigger:
// the modifiers as CTRL, ALT, SHIFT and LOGO, then the key's XKB keysym name, joined by "+"
// ("LOGO+SHIFT+d" for Super+Shift+D).
#pragma once

#include <optional>
#include <string>

#include "platform/global_shortcut.h"

namespace gyrolune::shortcut {

// None when the key is not one of the key table's.
std::optional<std::string> portal_trigger(const platform::Accelerator& accelerator);

}  // namespace gyrolune::shortcut
