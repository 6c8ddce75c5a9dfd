// The complete, valid configuration the core falls back to. Every call
// builds a fresh value; nothing is shared between callers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/records.h"

namespace gyrolune::settings {

// The whole default record (bindings for recognizer::GESTURE_IDS).
Settings default_settings();

// "liquid".
std::string default_skin();

// The default dial: seven root items, the second a submenu of four, the
// third a submenu of five.
std::vector<DialItem> default_dial_menu();

// One entry per id: "circle" -> "dial.open", "bolt" -> "folder.home",
// "caret" -> "sys.screenshot", every other id unbound (the empty text).
GestureBindings default_gesture_bindings(std::span<const std::string_view> gesture_ids);

}  // namespace gyrolune::settings
