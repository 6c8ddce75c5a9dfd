// The Linux platform against the contracts (tests/contracts) that the fake keeps in the core's
// tests: the GTK host, the X11 global shortcut and the application's thread executor, on the
// virtual display. The clock is the same steady clock on both sides and runs with the core's tests.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../contracts/executor_contract.h"
#include "../contracts/host_contract.h"
#include "../contracts/shortcut_contract.h"
#include "linux_test_support.h"
#include "platform/linux/app/linux_application.h"
#include "platform/linux/host/linux_host.h"
#include "platform/linux/input/x11_global_shortcut.h"
#include "platform/linux/x11/xkb_key_names.h"

namespace gyrolune::testing {
namespace {

std::string no_display() {
    const Status opened = platform::linux_host::open_display();
    return opened.ok() ? "" : "no display: " + opened.error();
}

struct LinuxHostRig {
    static std::string unavailable() { return no_display(); }
    LinuxHostRig() { linux_host->create_windows(); }
    platform::Host& host() { return *linux_host; }
    bool settle_until(const std::function<bool()>& done) {
        return spin_until(done, std::chrono::seconds(10));
    }
    void settle() { spin_for(std::chrono::milliseconds(200)); }

    std::vector<platform::PageAsset> assets = real_and_test_assets();
    platform::Manifest manifest = test_manifest(assets, "bridge.html");
    std::unique_ptr<platform::linux_host::LinuxHost> linux_host =
        std::make_unique<platform::linux_host::LinuxHost>(manifest, [](int) {});
};

// The service under test on the display, and another X client of the test's own that types.
struct X11ShortcutRig {
    static std::string unavailable() { return no_display(); }
    X11ShortcutRig() {
        auto opened = platform::linux_host::X11GlobalShortcut::open();
        if (opened.ok()) x11 = std::move(opened).value();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        EXPECT_NE(typist, nullptr);
    }
    ~X11ShortcutRig() {
        if (typist) XCloseDisplay(typist);
    }
    platform::GlobalShortcut& service() { return *x11; }
    void key(KeyCode code, bool down) {
        XTestFakeKeyEvent(typist, code, down ? True : False, 0);
        XSync(typist, False);
    }
    void type(const platform::Accelerator& a) {
        ASSERT_EQ(a, kSuperShiftD) << "the rig types only Super+Shift+D";
        const KeyCode super = XKeysymToKeycode(typist, XK_Super_L);
        const KeyCode shift = XKeysymToKeycode(typist, XK_Shift_L);
        const KeyCode d = *platform::linux_host::keycode_for_key_name(typist, "AC03");
        key(super, true);
        key(shift, true);
        key(d, true);
        key(d, false);
        key(shift, false);
        key(super, false);
    }
    bool settle_until(const std::function<bool()>& done) {
        return spin_until(done, std::chrono::seconds(5));
    }
    void settle() { spin_for(std::chrono::milliseconds(300)); }

    std::unique_ptr<platform::linux_host::X11GlobalShortcut> x11;
    Display* typist = XOpenDisplay(nullptr);
};

struct LinuxExecutorRig {
    static std::string unavailable() { return no_display(); }
    LinuxExecutorRig() {
        platform::Manifest manifest = test_manifest(assets, "bridge.html");
        auto built =
            platform::linux_host::LinuxApplication::build(manifest, {.single_instance = false});
        if (built.ok()) application = std::move(built).value();
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
    }
    platform::Executor& executor() { return application->executor(); }
    void settle() {}  // its threads are detached; the cases wait for what the tasks report

    std::vector<platform::PageAsset> assets = real_and_test_assets();
    std::unique_ptr<platform::linux_host::LinuxApplication> application;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Linux, HostContract, LinuxHostRig);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, ShortcutContract, X11ShortcutRig);
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, ExecutorContract, LinuxExecutorRig);

}  // namespace
}  // namespace gyrolune::testing
