// Stepping the output volume by sixteenths and toggling mute on the default output device.
#pragma once

#include <string>

#include "platform/audio.h"
#include "util/result.h"

namespace gyrolune::system {

enum class Direction { up, down };

inline constexpr double kVolumeStep = 1.0 / 16.0;

// The level after one step: (level ± 1/16) × 16 rounded half away from zero, × 1/16, clamped to
// 0..1. Raising from a level already at or above full scale keeps that level (some servers allow
// more than 100 %; a raise must never lower it).
double stepped_level(double level, Direction direction);

// "volume 0.562"
std::string volume_text(double level);
// "muted true"
std::string mute_text(bool muted);

// Reads the default device, writes the stepped level and, when raising, unmutes a muted device.
// Answers the volume text or one of the volume error texts.
Result<std::string> step_volume(platform::Audio& audio, Direction direction);

// Flips the default device's mute switch; answers the mute text of the new state or an error text.
Result<std::string> toggle_mute(platform::Audio& audio);

}  // namespace gyrolune::system
