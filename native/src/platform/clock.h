// Time for the core: a monotonic clock and sleeps, injected so tests run them in virtual time.
#pragma once

#include <chrono>

namespace gyrolune::platform {

class Clock {
  public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() = 0;
    // Blocks the calling thread for `d` (virtual time in the fake).
    virtual void sleep_for(Duration d) = 0;
};

// The steady clock and real sleeps.
Clock& system_clock();

}  // namespace gyrolune::platform
