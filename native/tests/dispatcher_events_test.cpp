// The six events: who receives them and their compact payloads.
#include <gtest/gtest.h>

#include <thread>

#include "app/events.h"
#include "platform/fake/fake_host.h"
#include "settings/defaults.h"
#include "settings/write.h"

namespace gyrolune::app {
namespace {

using platform::FakeHost;
using platform::RecordedEvent;

std::vector<std::string> receivers(const FakeHost& host) {
    std::vector<std::string> out;
    for (const auto& e : host.events()) out.push_back(e.window);
    return out;
}

const std::vector<std::string> kAllWindows = {"main", "settings", "tutorial"};

TEST(DispatcherEvents, SurfaceOpenedReachesOnlyTheWindowOfThatSurface) {
    struct Case {
        std::string surface;
        std::string window;
    };
    for (const Case& c :
         std::vector<Case>{{"dial", "main"}, {"settings", "settings"}, {"tutorial", "tutorial"}}) {
        FakeHost host;
        ASSERT_TRUE(emit_surface_opened(host, c.surface).ok());
        host.drain();
        EXPECT_EQ(
            host.events(),
            (std::vector<RecordedEvent>{{c.window, "surface-opened", "\"" + c.surface + "\""}}))
            << c.surface;
    }
    FakeHost host;
    EXPECT_FALSE(emit_surface_opened(host, "Settings").ok());
    EXPECT_FALSE(emit_surface_opened(host, "main").ok()) << "a window label is not a surface name";
    host.drain();
    EXPECT_TRUE(host.events().empty());
}

TEST(DispatcherEvents, BroadcastEventsReachAllThreeWindowsWithCompactPayloads) {
    const settings::Settings defaults = settings::default_settings();
    struct Case {
        std::string event;
        std::function<void(FakeHost&)> send;
        std::string payload;
    };
    const std::vector<Case> cases = {
        {"settings-updated", [&](FakeHost& h) { emit_settings_updated(h, defaults); },
         settings::serialize(defaults)},
        {"surface-restoring", [](FakeHost& h) { emit_surface_restoring(h, "tutorial"); },
         "\"tutorial\""},
        {"gesture-stroke", [](FakeHost& h) { emit_gesture_stroke(h, "{\"phase\":\"end\"}"); },
         "{\"phase\":\"end\"}"},
        {"debug-hud", [](FakeHost& h) { emit_debug_hud(h); }, "null"},
        {"glass-changed", [](FakeHost& h) { emit_glass_changed(h); }, "null"},
        {"update-available",
         [](FakeHost& h) {
             emit_update_available(h, UpdateInfo{"0.2.0", std::nullopt});
         },
         "{\"version\":\"0.2.0\",\"notes\":null}"},
        {"update-available",
         [](FakeHost& h) {
             emit_update_available(h, UpdateInfo{"0.2.0", "修复 \"引号\"\n"});
         },
         "{\"version\":\"0.2.0\",\"notes\":\"修复 \\\"引号\\\"\\n\"}"},
    };
    for (const Case& c : cases) {
        FakeHost host;
        // Events may be sent from any thread; delivery happens on the main thread.
        std::thread([&] { c.send(host); }).join();
        host.drain();
        EXPECT_EQ(receivers(host), kAllWindows) << c.event;
        for (const auto& e : host.events()) {
            EXPECT_EQ(e.event, c.event);
            EXPECT_EQ(e.payload, c.payload) << c.event;
        }
        EXPECT_EQ(host.off_main_calls(), 0);
    }
}

}  // namespace
}  // namespace gyrolune::app
