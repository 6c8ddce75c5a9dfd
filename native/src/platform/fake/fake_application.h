// The application on the fake platform: a FakeHost, FakeGlobalShortcut, FakeClock and FakeExecutor,
// and a run() that calls setup and works off the main-thread queue without a real loop.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/application.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_executor.h"
#include "platform/fake/fake_glass.h"
#include "platform/fake/fake_global_shortcut.h"
#include "platform/fake/fake_host.h"

namespace gyrolune::platform {

class FakeApplication : public Application {
  public:
    // Windows are those of the manifest (main, settings, tutorial when none is given).
    FakeApplication();
    explicit FakeApplication(const Manifest& manifest);

    Host& host() override { return host_; }
    GlobalShortcut& shortcut() override { return shortcut_; }
    Clock& clock() override { return clock_; }
    Executor& executor() override { return executor_; }
    Glass& glass() override { return glass_; }

    // Calls `setup`, then settles (see below). Returns the exit code when the host was asked to
    // exit, otherwise 0 with the application still "running": the test goes on calling settle().
    int run(std::function<void()> setup) override;
    void set_request_handler(std::function<void(const std::string& name)> handler) override {
        request_handler_ = std::move(handler);
    }
    // A request from another launch, as the bus delivers it; false when no handler is set.
    bool request(const std::string& name) {
        if (!request_handler_) return false;
        request_handler_(name);
        return true;
    }
    bool setup_ran() const { return setup_ran_; }

    // Runs executor tasks and main-thread tasks until neither has work left; returns how many ran.
    int settle();

    FakeHost& fake_host() { return host_; }
    FakeGlobalShortcut& fake_shortcut() { return shortcut_; }
    FakeClock& fake_clock() { return clock_; }
    FakeExecutor& fake_executor() { return executor_; }
    FakeGlass& fake_glass() { return glass_; }

  private:
    FakeHost host_;
    FakeGlobalShortcut shortcut_;
    FakeClock clock_;
    FakeExecutor executor_;
    FakeGlass glass_;
    bool setup_ran_ = false;
    std::function<void(const std::string& name)> request_handler_;
};

}  // namespace gyrolune::platform
