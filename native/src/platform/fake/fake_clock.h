// Virtual time for the core's tests. In the default mode a sleep moves the clock forward at once,
// so loops with sleeps run instantly and deterministically. In the manual mode a sleep blocks
// until the test moves the clock past its deadline with advance().
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace gyrolune::platform {

class FakeClock : public Clock {
  public:
    enum class Mode { auto_advance, manual };

    explicit FakeClock(Mode mode = Mode::auto_advance);

    TimePoint now() override;
    void sleep_for(Duration d) override;

    void set_mode(Mode mode);
    // Moves the clock forward and wakes the sleepers whose deadline has come.
    void advance(Duration d);
    // Blocks until at least `n` threads are sleeping (manual mode); false after `real_timeout`.
    bool wait_for_sleepers(int n, std::chrono::milliseconds real_timeout = std::chrono::seconds(5));
    int sleepers() const;
    // Every requested sleep, in call order.
    std::vector<Duration> sleeps() const;
    // Wakes every sleeper in manual mode without moving the clock (for teardown).
    void release_all();

  private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    Mode mode_;
    TimePoint now_;
    int sleepers_ = 0;
    bool released_ = false;
    std::vector<Duration> sleeps_;
};

}  // namespace gyrolune::platform
