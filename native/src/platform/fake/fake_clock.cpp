#include "platform/fake/fake_clock.h"

namespace gyrolune::platform {

// Starts well away from the epoch so that "now minus a while" never underflows.
FakeClock::FakeClock(Mode mode) : mode_(mode), now_(TimePoint{} + std::chrono::hours(1000)) {}

Clock::TimePoint FakeClock::now() {
    std::lock_guard lock(mu_);
    return now_;
}

void FakeClock::sleep_for(Duration d) {
    std::unique_lock lock(mu_);
    sleeps_.push_back(d);
    if (d < Duration::zero()) d = Duration::zero();
    if (mode_ == Mode::auto_advance) {
        now_ += d;
        return;
    }
    const TimePoint deadline = now_ + d;
    ++sleepers_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return now_ >= deadline || released_ || mode_ == Mode::auto_advance; });
    --sleepers_;
    cv_.notify_all();
}

void FakeClock::set_mode(Mode mode) {
    std::lock_guard lock(mu_);
    mode_ = mode;
    cv_.notify_all();
}

void FakeClock::advance(Duration d) {
    std::lock_guard lock(mu_);
    now_ += d;
    cv_.notify_all();
}

bool FakeClock::wait_for_sleepers(int n, std::chrono::milliseconds real_timeout) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, real_timeout, [&] { return sleepers_ >= n; });
}

int FakeClock::sleepers() const {
    std::lock_guard lock(mu_);
    return sleepers_;
}

std::vector<Clock::Duration> FakeClock::sleeps() const {
    std::lock_guard lock(mu_);
    return sleeps_;
}

void FakeClock::release_all() {
    std::lock_guard lock(mu_);
    released_ = true;
    cv_.notify_all();
}

}  // namespace gyrolune::platform
