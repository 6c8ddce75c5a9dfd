// The rules a settings value must pass before the core keeps it. Validation stops at the first
// broken rule and answers its message, in the words the settings window shows to the user. Both
// functions only read their input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "actions/action_id.h"
#include "settings/records.h"
#include "util/result.h"

namespace gyrolune::settings {

inline constexpr std::array<std::string_view, 3> kInteractionModes = {"point-and-click", "marking",
                                                                      "turbo"};
inline constexpr std::array<std::string_view, 4> kGestureModifiers = {
    "control+option", "option+shift", "control+shift", "command+option"};
inline constexpr std::array<std::string_view, 12> kIconNames = {
    "globe",    "folder", "gear", "camera", "music",    "note",
    "settings", "sun",    "moon", "lock",   "terminal", "volume"};
inline constexpr std::array<std::string_view, 5> kSkinIds = {"liquid", "liquid-ring", "liquid-arc",
                                                             "paper", "arena"};

// Inclusive limits.
inline constexpr std::uint16_t kDeadZoneMin = 24, kDeadZoneMax = 80;
inline constexpr std::uint16_t kDragThresholdMin = 6, kDragThresholdMax = 40;
inline constexpr std::size_t kRingMin = 2, kRingMax = 10;
inline constexpr std::size_t kLabelMaxChars = 6;
inline constexpr std::size_t kMaxAppDials = 20;
inline constexpr std::size_t kMaxCustomGestures = 10;
inline constexpr std::size_t kGestureNameMaxChars = 6;
inline constexpr std::size_t kSamplePointsMin = 2, kSamplePointsMax = 256;
inline constexpr std::string_view kCustomGesturePrefix = "custom-";

// True for one of the five skin ids (exact).
bool is_known_skin(std::string_view skin);

// The whole value, rule by rule: the shortcut grammar, the interaction mode, the two distances, the
// modifier pair, the default dial, the per-app dials, the skin, the recorded gestures and the
// gesture bindings (in ascending key order). Action ids naming an application are read in `form`.
Status validate_settings(const Settings& settings, actions::AppForm form);

// One ring of a dial at `depth` (0 the root ring, 1 a submenu's ring); a submenu is examined
// completely, depth first, when its item is reached.
Status validate_dial_menu(const std::vector<DialItem>& items, int depth, actions::AppForm form);

}  // namespace gyrolune::settings
