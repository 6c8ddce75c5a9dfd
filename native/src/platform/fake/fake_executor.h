// Executor for the core's tests. Queued mode (the default): spawned tasks wait until the test runs
// them with run_pending(), one at a time, each on a fresh thread that is joined before the next
// starts, so the order is deterministic and the work still happens off the main thread. Threaded
// mode: each task gets its own thread, joined by join_all() or the destructor.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/executor.h"

namespace gyrolune::platform {

class FakeExecutor : public Executor {
  public:
    enum class Mode { queued, threaded };

    explicit FakeExecutor(Mode mode = Mode::queued);
    ~FakeExecutor() override;

    void spawn(std::function<void()> task) override;

    void set_mode(Mode mode);
    // Runs queued tasks (and those they spawn) until none is left; returns how many ran.
    int run_pending();
    // Runs only the oldest queued task; false when none was queued.
    bool run_one();
    std::size_t pending() const;
    int spawned() const;
    void join_all();

  private:
    mutable std::mutex mu_;
    Mode mode_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int spawned_ = 0;
};

}  // namespace gyrolune::platform
