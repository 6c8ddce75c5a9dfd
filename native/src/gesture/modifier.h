// The modifier pair that starts a stroke: one process-wide byte, written on the main thread (setup
// and every accepted settings change) and read by the event-tap thread at each event.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace gyrolune::gesture {

inline constexpr std::uint8_t kModifierControlOption = 0;
inline constexpr std::uint8_t kModifierOptionShift = 1;
inline constexpr std::uint8_t kModifierControlShift = 2;
inline constexpr std::uint8_t kModifierCommandOption = 3;

// The pair in use; control+option until setup sets it.
extern std::atomic<std::uint8_t> MODIFIER;

// The byte of a `gestureModifier` setting, compared exactly (letter case counts): "option+shift" 1,
// "control+shift" 2, "command+option" 3, every other text 0 (control+option).
std::uint8_t modifier_from_setting(std::string_view setting);

// Stores modifier_from_setting(setting) in MODIFIER.
void set_modifier(std::string_view setting);

}  // namespace gyrolune::gesture
