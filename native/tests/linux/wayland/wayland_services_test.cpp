// The Wayland forms of the services against a real compositor: sway, headless, started around
// this program by tests/wayland/services.sh (through tools/with-sway, which sets WAYLAND_DISPLAY;
// the script sets SWAY_MARKS and binds Super+Shift+K to a mark file). Without it every test is
// skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/linux/wayland/connection.h"
#include "platform/linux/wayland/foreign_toplevels.h"
#include "platform/linux/wayland/virtual_keyboard.h"

extern char** environ;

namespace gyrolune::platform::linux_wayland {
namespace {

using namespace std::chrono_literals;

const char* marks() {
    return std::getenv("SWAY_MARKS");
}

bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit = 3s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return check();
}

#define NEEDS_SWAY() \
    if (marks() == nullptr) GTEST_SKIP() << "run under tests/wayland/services.sh"

// A GTK window of another process, on the Wayland backend, whose application id is `app_id`.
class ProbeWindow {
  public:
    explicit ProbeWindow(const std::string& app_id) {
        const std::string script =
            "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import GLib, Gtk; "
            "GLib.set_prgname('" +
            app_id +
            "'); w = Gtk.Window(title='probe'); "
            "w.show_all(); Gtk.main()";
        setenv("GDK_BACKEND", "wayland", 1);
        const char* argv[] = {"/usr/bin/python3", "-c", script.c_str(), nullptr};
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        unsetenv("GDK_BACKEND");
    }
    ~ProbeWindow() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_ = 0;
};

// sway offers every protocol the program speaks; a display nobody serves offers nothing.
TEST(WaylandGlobals, TheCompositorsProtocolsAreReadFromItsRegistry) {
    NEEDS_SWAY();
    const std::optional<CompositorGlobals> sway = read_compositor_globals();
    ASSERT_TRUE(sway.has_value());
    EXPECT_TRUE(sway->layer_shell);
    EXPECT_TRUE(sway->virtual_keyboard);
    EXPECT_TRUE(sway->foreign_toplevels);
    EXPECT_TRUE(sway->screen_copy);
    EXPECT_FALSE(read_compositor_globals("gyrolune-no-such-display").has_value());
}

TEST(WaylandKeys, ACombinationPostedOnTheVirtualKeyboardReachesTheCompositor) {
    NEEDS_SWAY();
    auto keyboard = VirtualKeyboard::open();
    ASSERT_NE(keyboard, nullptr);
    const std::filesystem::path mark = std::filesystem::path(marks()) / "super-shift-k";
    // Super and Shift (evdev 125, 42) held around K (37): sway's binding for the three runs.
    ASSERT_TRUE(keyboard->post({125, 42}, 37));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(mark); }))
        << "sway never saw Super+Shift+K";

    // K alone is not the binding: a modifier left held by the last post would make it one.
    std::filesystem::remove(mark);
    ASSERT_TRUE(keyboard->post({}, 37));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a modifier stayed down";
}

TEST(WaylandFront, TheActiveWindowsApplicationIsFoundAndAnotherCanBeActivated) {
    NEEDS_SWAY();
    auto toplevels = ForeignToplevels::open();
    ASSERT_NE(toplevels, nullptr);
    EXPECT_EQ(toplevels->active_app_id(), std::nullopt) << "no window yet";

    ProbeWindow first("gyrolune-probe-first");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(
        eventually([&] { return toplevels->active_app_id() == "gyrolune-probe-first"; }, 10s))
        << "the new window never showed as the active one";
    ProbeWindow second("gyrolune-probe-second");
    ASSERT_TRUE(
        eventually([&] { return toplevels->active_app_id() == "gyrolune-probe-second"; }, 10s));

    EXPECT_TRUE(
        toplevels->activate([](const std::string& id) { return id == "gyrolune-probe-first"; }));
    EXPECT_TRUE(eventually([&] { return toplevels->active_app_id() == "gyrolune-probe-first"; }));
    EXPECT_FALSE(toplevels->activate([](const std::string& id) { return id == "not-running"; }));
}

}  // namespace
}  // namespace gyrolune::platform::linux_wayland
