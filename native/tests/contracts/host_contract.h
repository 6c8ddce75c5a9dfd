// What every Host promises, as one suite of cases that runs on each implementation: the fake in the
// core's tests, the GTK host on a virtual display. An implementation takes part with a rig type:
//
//   Rig()                                   a host with the three windows, on the calling thread
//   static std::string unavailable()        why it cannot run here, or empty
//   platform::Host& host()
//   bool settle_until(std::function<bool()> done)   works the main loop until `done` (false on
//                                                   giving up)
//   void settle()                           works the main loop for what is due now
//
// and one line: INSTANTIATE_TYPED_TEST_SUITE_P(Name, HostContract, RigType).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "contract.h"
#include "platform/host.h"

namespace gyrolune::testing {

template <typename Rig>
class HostContract : public ContractTest<Rig> {
  protected:
    platform::Host& host() { return this->rig().host(); }
};

TYPED_TEST_SUITE_P(HostContract);

TYPED_TEST_P(HostContract, WindowsStartHiddenAndShowAndHideAreWhatIsVisibleSays) {
    platform::Host& host = this->host();
    for (std::string_view w :
         {platform::kSettingsWindow, platform::kTutorialWindow, platform::kMainWindow}) {
        SCOPED_TRACE(std::string(w));
        EXPECT_FALSE(host.is_visible(w)) << "a window starts hidden";
        ASSERT_TRUE(host.show(w).ok());
        EXPECT_TRUE(this->rig().settle_until([&] { return host.is_visible(w); }));
        ASSERT_TRUE(host.hide(w).ok());
        EXPECT_TRUE(this->rig().settle_until([&] { return !host.is_visible(w); }));
    }
}

TYPED_TEST_P(HostContract, AWindowThatDoesNotExistIsAnErrorNotACrash) {
    platform::Host& host = this->host();
    EXPECT_FALSE(host.is_visible("nowhere"));
    EXPECT_FALSE(host.show("nowhere").ok());
    EXPECT_FALSE(host.hide("nowhere").ok());
    EXPECT_FALSE(host.focus("nowhere", 0).ok());
    EXPECT_FALSE(host.set_position("nowhere", {10, 10}).ok());
    EXPECT_FALSE(host.outer_size("nowhere").ok());
}

TYPED_TEST_P(HostContract, WindowOperationsOffTheMainThreadAreRefusedAndChangeNothing) {
    platform::Host& host = this->host();
    ASSERT_TRUE(host.show(platform::kTutorialWindow).ok());
    ASSERT_TRUE(
        this->rig().settle_until([&] { return host.is_visible(platform::kTutorialWindow); }));
    bool shown = true, hidden = true;
    std::thread([&] {
        shown = host.show(platform::kSettingsWindow).ok();
        hidden = host.hide(platform::kTutorialWindow).ok();
    }).join();
    EXPECT_FALSE(shown) << "show off the main thread";
    EXPECT_FALSE(hidden) << "hide off the main thread";
    this->rig().settle();
    EXPECT_FALSE(host.is_visible(platform::kSettingsWindow));
    EXPECT_TRUE(host.is_visible(platform::kTutorialWindow));
}

TYPED_TEST_P(HostContract, TasksFromAnyThreadRunOnTheMainThreadInCallOrderNeverOnTheCallersStack) {
    platform::Host& host = this->host();
    const std::thread::id main = std::this_thread::get_id();
    std::mutex mu;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    const auto task = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mu);
            order.push_back(n);
            threads.push_back(std::this_thread::get_id());
        };
    };
    host.run_on_main(task(1));
    {
        std::lock_guard lock(mu);
        EXPECT_TRUE(order.empty()) << "a task handed over on the main thread waits for the loop";
    }
    std::thread([&] {
        host.run_on_main(task(2));
        host.run_on_main(task(3));
    }).join();
    host.run_on_main(task(4));
    ASSERT_TRUE(this->rig().settle_until([&] {
        std::lock_guard lock(mu);
        return order.size() == 4;
    }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    for (const std::thread::id id : threads) EXPECT_EQ(id, main);
}

TYPED_TEST_P(HostContract, ThePrimaryMonitorIsOneOfTheMonitors) {
    platform::Host& host = this->host();
    const std::vector<platform::Monitor> monitors = host.monitors();
    ASSERT_FALSE(monitors.empty());
    for (const platform::Monitor& m : monitors) {
        EXPECT_GT(m.size.width, 0) << m.name;
        EXPECT_GT(m.size.height, 0) << m.name;
        EXPECT_GT(m.scale_factor, 0) << m.name;
    }
    const auto primary = host.primary_monitor();
    ASSERT_TRUE(primary.has_value());
    EXPECT_NE(std::find(monitors.begin(), monitors.end(), *primary), monitors.end());
}

REGISTER_TYPED_TEST_SUITE_P(HostContract, WindowsStartHiddenAndShowAndHideAreWhatIsVisibleSays,
                            AWindowThatDoesNotExistIsAnErrorNotACrash,
                            WindowOperationsOffTheMainThreadAreRefusedAndChangeNothing,
                            TasksFromAnyThreadRunOnTheMainThreadInCallOrderNeverOnTheCallersStack,
                            ThePrimaryMonitorIsOneOfTheMonitors);

}  // namespace gyrolune::testing
