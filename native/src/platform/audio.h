// The default sound output: its level and mute switch, as the volume and mute actions need them.
#pragma once

#include <memory>
#include <optional>

namespace gyrolune::platform {

// One output device, read and written in place. Levels are fractions of the device's full scale
// (1.0 = 100 %); some sound servers allow more than 1.0.
class OutputDevice {
  public:
    virtual ~OutputDevice() = default;
    // None when the level cannot be read.
    virtual std::optional<double> volume() = 0;
    // Sets every channel so that the loudest one is at `level` (the balance is kept).
    virtual bool set_volume(double level) = 0;
    // None when the device has no mute switch or it cannot be read.
    virtual std::optional<bool> muted() = 0;
    virtual bool set_muted(bool muted) = 0;
};

class Audio {
  public:
    virtual ~Audio() = default;
    // The current default output device; null when there is none (or no sound service to ask).
    virtual std::unique_ptr<OutputDevice> default_output() = 0;
};

}  // namespace gyrolune::platform
