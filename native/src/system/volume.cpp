#include "system/volume.h"

#include <cmath>
#include <cstdio>

#include "system/texts.h"

namespace gyrolune::system {

double stepped_level(double level, Direction direction) {
    if (direction == Direction::up && level >= 1.0) return level;
    double moved = direction == Direction::up ? level + kVolumeStep : level - kVolumeStep;
    double stepped = std::round(moved * 16.0) * kVolumeStep;  // std::round: halves away from zero
    if (stepped < 0.0) return 0.0;
    if (stepped > 1.0) return 1.0;
    return stepped;
}

std::string volume_text(double level) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "volume %.3f", level);
    return buffer;
}

std::string mute_text(bool muted) {
    return muted ? "muted true" : "muted false";
}

Result<std::string> step_volume(platform::Audio& audio, Direction direction) {
    auto device = audio.default_output();
    if (!device) return fail(std::string(text::kNoOutputDevice));
    auto level = device->volume();
    if (!level) return fail(std::string(text::kNoVolumeControl));
    double next = stepped_level(*level, direction);
    if (next != *level && !device->set_volume(next))
        return fail(std::string(text::kCannotSetVolume));
    if (direction == Direction::up) {
        auto muted = device->muted();
        if (muted && *muted) device->set_muted(false);  // best effort, as a raise should be heard
    }
    return volume_text(next);
}

Result<std::string> toggle_mute(platform::Audio& audio) {
    auto device = audio.default_output();
    if (!device) return fail(std::string(text::kNoOutputDevice));
    auto muted = device->muted();
    if (!muted) return fail(std::string(text::kNoMuteControl));
    bool next = !*muted;
    if (!device->set_muted(next)) return fail(std::string(text::kCannotToggleMute));
    return mute_text(next);
}

}  // namespace gyrolune::system
