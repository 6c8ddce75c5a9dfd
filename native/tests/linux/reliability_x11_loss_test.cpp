// The X server the stroke listener is connected to dies without a word (SIGKILL) in the middle of
// a stroke: the stroke ends without a gesture, the listening watcher reports "not listening" to the
// menu-bar item, and when a server is back on the same display the listener rebuilds, the watcher
// reports "listening" again and a circle drawn there is recognised.
#include "platform/linux/base/x11.h"
// after x11.h
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/handle.h"
#include "app/state.h"
#include "event_source_x11_rig.h"
#include "gesture/event_tap.h"
#include "gesture/listening.h"
#include "gesture/stroke_dispatch_watch.h"
#include "linux_test_support.h"
#include "platform/linux/app/linux_application.h"
#include "platform/linux/input/event_source_x11.h"

namespace gyrolune::testing {
namespace {

using namespace std::chrono_literals;
using gesture::StrokeEvent;

// The process that serves X display `display` (":<n>"), from the peer of its local socket.
pid_t server_pid(const std::string& display) {
    const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ucred peer{};
    socklen_t length = sizeof peer;
    pid_t pid = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0)
        pid = peer.pid;
    ::close(fd);
    return pid;
}

// What reached the stroke worker and what the watcher handed to the menu-bar item.
class Observed {
  public:
    void stroke(const StrokeEvent& e) {
        std::lock_guard lock(mu_);
        strokes_.push_back(e);
    }
    std::vector<StrokeEvent> strokes() {
        std::lock_guard lock(mu_);
        return strokes_;
    }
    void watcher_line(std::string_view line) {
        std::lock_guard lock(mu_);
        watcher_lines_.emplace_back(line);
    }
    std::vector<std::string> watcher_lines() {
        std::lock_guard lock(mu_);
        return watcher_lines_;
    }
    std::vector<bool> refreshed;  // main thread only

  private:
    std::mutex mu_;
    std::vector<StrokeEvent> strokes_;
    std::vector<std::string> watcher_lines_;
};

bool ended_without_gesture(const std::vector<StrokeEvent>& strokes) {
    if (strokes.empty()) return false;
    const auto* end = std::get_if<StrokeEvent::End>(&strokes.back().step);
    return end != nullptr && !end->gesture.has_value();
}

TEST(X11ServerLoss, AServerKilledMidStrokeIsReportedAndTheListenerComesBackWithTheDisplay) {
    GYROLUNE_REQUIRE_DISPLAY();
    PrivateXServer server;
    ASSERT_TRUE(server.start()) << server.log();
    const std::string display = server.display();

    // The application's own display is the test's; the listener's is the private server.
    const std::vector<platform::PageAsset> assets = real_and_test_assets();
    platform::Manifest manifest = test_manifest(assets, "bridge.html");
    manifest.bundle_id = "org.gyrolune.X11LossTest";
    auto built =
        platform::linux_host::LinuxApplication::build(manifest, {.single_instance = false});
    ASSERT_TRUE(built.ok()) << built.error();
    app::AppState state;
    app::AppHandle handle{*built.value(), manifest, state};
    state.register_tray_status("status", false);
    gesture::LISTENING.store(false);

    Observed seen;
    auto source = platform::linux_host::make_x11_event_source(
        {.display = display, .wayland_session = [] { return false; }});
    TapLog log;
    std::jthread tap([&](std::stop_token token) {
        auto dispatcher = std::make_shared<gesture::StrokeDispatcher>(
            [&](const StrokeEvent& e) { seen.stroke(e); });
        gesture::event_tap_loop(*source, dispatcher, platform::system_clock(), log.services(),
                                token);
    });
    std::jthread watcher([&](std::stop_token token) {
        gesture::gesture_listening_watcher(
            handle, [&](app::AppHandle&, bool listening) { seen.refreshed.push_back(listening); },
            [&](std::string_view line) { seen.watcher_line(line); }, token);
    });
    const auto refreshed_to = [&](std::vector<bool> values) {
        return spin_until([&] { return seen.refreshed == values; }, 10s);
    };

    ASSERT_TRUE(log.wait_for("CGEventTap created OK", 1));
    EXPECT_TRUE(refreshed_to({true}));

    // A stroke under way when the server goes; the hands' connection dies with it.
    KeyboardHands hands(display);
    Display* x = hands.display();
    XTestFakeMotionEvent(x, -1, 100, 100, 0);
    XSync(x, False);
    ASSERT_TRUE(hands.start_stroke(log));
    for (int i = 1; i <= 10; ++i) {
        XTestFakeMotionEvent(x, -1, 100 + 12 * i, 100, 0);
        XSync(x, False);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(spin_until(
        [&] {
            const auto s = seen.strokes();
            return !s.empty() && std::holds_alternative<StrokeEvent::Move>(s.back().step);
        },
        10s));
    const pid_t pid = server_pid(display);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);

    EXPECT_TRUE(log.wait_for("CGEventTap runloop ended; rebuilding", 1));
    EXPECT_TRUE(spin_until([&] { return ended_without_gesture(seen.strokes()); }, 10s))
        << "the stroke cut off by the loss must end, with no gesture to run";
    EXPECT_TRUE(log.wait_for("CGEventTap FAILED (no accessibility?); retrying until granted", 1));
    EXPECT_FALSE(gesture::LISTENING.load());
    EXPECT_TRUE(refreshed_to({true, false}));
    EXPECT_FALSE(state.tray_status()->listening.get());

    // A server again on the same display number.
    server.stop();  // collects the killed one
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_EQ(server.display(), display);
    EXPECT_TRUE(log.wait_for("CGEventTap created OK", 2, 15s));
    EXPECT_TRUE(refreshed_to({true, false, true}));
    EXPECT_TRUE(state.tray_status()->listening.get());

    const std::size_t before = seen.strokes().size();
    {
        KeyboardHands again(display);
        Display* y = again.display();
        const double cx = 400, cy = 300, r = 120;
        XTestFakeMotionEvent(y, -1, int(cx + r), int(cy), 0);
        XSync(y, False);
        ASSERT_TRUE(again.start_stroke(log));
        for (int i = 1; i <= 64; ++i) {
            const double a = 2 * std::numbers::pi * i / 64;
            XTestFakeMotionEvent(y, -1, int(std::lround(cx + r * std::cos(a))),
                                 int(std::lround(cy + r * std::sin(a))), 0);
            XSync(y, False);
            std::this_thread::sleep_for(4ms);
        }
    }
    ASSERT_TRUE(log.wait_for_prefix("stroke end pts="));
    EXPECT_TRUE(spin_until(
        [&] {
            const auto s = seen.strokes();
            if (s.size() <= before) return false;
            const auto* end = std::get_if<StrokeEvent::End>(&s.back().step);
            return end && end->gesture == std::optional<std::string>("circle");
        },
        10s))
        << log.first_with_prefix("stroke end pts=");

    tap.request_stop();
    tap.join();
    watcher.request_stop();
    watcher.join();
    EXPECT_EQ(seen.watcher_lines(),
              (std::vector<std::string>{"gesture listening changed -> true",
                                        "gesture listening changed -> false",
                                        "gesture listening changed -> true"}));
    gesture::LISTENING.store(false);
}

}  // namespace
}  // namespace gyrolune::testing
