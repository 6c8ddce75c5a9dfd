// The fake platform behaves like the real one where the core depends on it: main-thread work and
// events from other threads arrive in call order, replies are checked for the main thread, sleeps
// in manual mode wait for the test's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/fake/fake_application.h"

namespace gyrolune::platform {
namespace {

TEST(FakeHost, EventsFromAWorkerArriveOnTheMainQueueInCallOrder) {
    FakeHost host;
    std::vector<int> order;
    std::thread worker([&] {
        host.run_on_main([&] { order.push_back(1); });
        host.emit_to(kSettingsWindow, "surface-opened", "\"settings\"");
        host.emit_all("settings-updated", "{}");
        host.run_on_main([&] { order.push_back(2); });
    });
    worker.join();
    EXPECT_TRUE(host.events().empty()) << "delivery waits for the main thread";
    EXPECT_EQ(host.drain(), 4);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(host.events_to(kSettingsWindow),
              (std::vector<RecordedEvent>{{"settings", "surface-opened", "\"settings\""},
                                          {"settings", "settings-updated", "{}"}}));
    EXPECT_EQ(host.events_to(kMainWindow).size(), 1u);
    EXPECT_EQ(host.events_to(kTutorialWindow).size(), 1u);
    EXPECT_EQ(host.off_main_calls(), 0);
}

TEST(FakeHost, WindowOperationsOffTheMainThreadAreCounted) {
    FakeHost host;
    std::thread([&] { (void)host.show(kMainWindow); }).join();
    EXPECT_EQ(host.off_main_calls(), 1);
}

TEST(FakeHost, UnknownCommandIsAnsweredNotFoundAndAsyncRepliesAreChecked) {
    FakeApplication app;
    FakeHost& host = app.fake_host();
    host.set_command_handler([&](CommandCall& call) {
        if (call.name == "direct") {
            app.executor().spawn([reply = call.reply] { reply(std::string("1")); });
            return true;
        }
        if (call.name == "marshalled") {
            app.executor().spawn([&, reply = call.reply] {
                app.host().run_on_main([reply] { reply(std::string("2")); });
            });
            return true;
        }
        return false;
    });
    auto missing = host.invoke(kMainWindow, "Get_settings");
    ASSERT_TRUE(missing->answered());
    EXPECT_EQ(missing->result().error(), "Command Get_settings not found");

    auto direct = host.invoke(kMainWindow, "direct");
    auto marshalled = host.invoke(kMainWindow, "marshalled");
    EXPECT_FALSE(marshalled->answered());
    app.settle();
    EXPECT_FALSE(direct->answered_on_main());
    ASSERT_TRUE(marshalled->answered());
    EXPECT_TRUE(marshalled->answered_on_main());
    EXPECT_EQ(marshalled->result().value(), "2");
}

TEST(FakeClock, ManualSleepWaitsForTheTestToAdvance) {
    FakeClock clock(FakeClock::Mode::manual);
    const auto start = clock.now();
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.sleep_for(std::chrono::milliseconds(500));
        woke = true;
    });
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    clock.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(woke.load());
    clock.advance(std::chrono::milliseconds(1));
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(500));
}

TEST(FakeGlobalShortcut, RefusedCombinationStaysUnregisteredAndGetsNoPresses) {
    FakeGlobalShortcut service;
    int presses = 0;
    service.set_handler(
        [&](const Accelerator&, KeyState s, unsigned long) { presses += s == KeyState::pressed; });
    const Accelerator taken{.shift = true, .super = true, .code = "KeyD"};
    service.refuse(taken, "held");
    auto r = service.register_shortcut(taken);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "held");
    EXPECT_FALSE(service.press(taken));
    service.allow(taken);
    ASSERT_TRUE(service.register_shortcut(taken).ok());
    EXPECT_TRUE(service.press(taken));
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace gyrolune::platform
