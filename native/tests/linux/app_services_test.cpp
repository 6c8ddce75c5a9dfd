// The application around the host: a second launch hands over to the running instance, and the
// menu-bar item takes its menu, texts and image.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "linux_test_support.h"
#include "platform/linux/app/linux_application.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::LinuxApplication;

constexpr const char* kSecondInstanceVariable = "GYROLUNE_TEST_SECOND_INSTANCE";

platform::Manifest manifest_with_id(const std::string& id,
                                    std::vector<platform::PageAsset>& assets) {
    assets = real_and_test_assets();
    platform::Manifest m = test_manifest(assets, "bridge.html");
    m.bundle_id = id;
    return m;
}

// Run by the test below in a process of its own: the second launch of the application.
TEST(SecondInstance, HandsOverToTheRunningOne) {
    const char* id = g_getenv(kSecondInstanceVariable);
    if (!id)
        GTEST_SKIP() << "only run as the second instance of RelaunchingShowsTheRunningInstance";
    GYROLUNE_REQUIRE_DISPLAY();
    std::vector<platform::PageAsset> assets;
    auto app = LinuxApplication::build(manifest_with_id(id, assets), {});
    ASSERT_TRUE(app.ok()) << app.error();
    ASSERT_TRUE(app.value()->is_secondary());
    bool setup_ran = false;
    EXPECT_EQ(app.value()->run([&] { setup_ran = true; }), 0);
    EXPECT_FALSE(setup_ran) << "the second instance never sets itself up";
}

TEST(Relaunch, RelaunchingShowsTheRunningInstance) {
    GYROLUNE_REQUIRE_DISPLAY();
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    const std::string id = "org.gyrolune.RelaunchTest" + std::to_string(getpid());
    std::vector<platform::PageAsset> assets;
    auto app = LinuxApplication::build(manifest_with_id(id, assets), {});
    ASSERT_TRUE(app.ok()) << app.error();
    ASSERT_FALSE(app.value()->is_secondary());
    int reopened = 0;
    app.value()->host().set_reopen_handler([&] { ++reopened; });

    char* self = g_file_read_link("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    gchar* argv[] = {self,
                     const_cast<gchar*>("--gtest_filter=SecondInstance.HandsOverToTheRunningOne"),
                     nullptr};
    gchar** envp = g_environ_setenv(g_get_environ(), kSecondInstanceVariable, id.c_str(), TRUE);
    GPid child = 0;
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async(nullptr, argv, envp, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &child, &error))
        << (error ? error->message : "");
    g_strfreev(envp);
    g_free(self);
    int child_status = -1;
    g_child_watch_add(
        child,
        [](GPid pid, gint status, gpointer out) {
            *static_cast<int*>(out) = status;
            g_spawn_close_pid(pid);
        },
        &child_status);

    ASSERT_TRUE(spin_until([&] { return reopened == 1 && child_status != -1; }));
    EXPECT_TRUE(g_spawn_check_wait_status(child_status, nullptr))
        << "the second instance ends cleanly";
}

TEST(MenuBarItem, TakesItsMenuTextsAndImage) {
    GYROLUNE_REQUIRE_DISPLAY();
    std::vector<platform::PageAsset> assets;
    auto app = LinuxApplication::build(manifest_with_id("org.gyrolune.TrayTest", assets),
                                       {.single_instance = false});
    ASSERT_TRUE(app.ok()) << app.error();
    platform::Host& host = app.value()->host();
    const std::vector<platform::MenuItem> items = {{"gesture_status", "手势监听中", true, ""},
                                                   {"", "", true, ""},
                                                   {"settings", "设置…", true, "CmdOrCtrl+,"},
                                                   {"quit", "退出", true, ""}};
    ASSERT_TRUE(host.create_tray("gyrolune-tray", "GyroLune · 画一笔，直达动作", items).ok());
    EXPECT_FALSE(host.create_tray("gyrolune-tray", "again", items).ok()) << "one menu-bar item";
    host.set_tray_item_text("gesture_status", "手势未在工作 — 点此授权");
    host.set_tray_tooltip("GyroLune · 手势未在工作（缺少授权）");
    EXPECT_FALSE(host.set_tray_icon("not a png", true).ok());
    // The smallest PNG: one transparent pixel.
    static const unsigned char kPixel[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0d, 0x0a, 0x2d, 0xb4, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    EXPECT_TRUE(
        host.set_tray_icon(std::string_view(reinterpret_cast<const char*>(kPixel), sizeof kPixel),
                           true)
            .ok());
    spin_for(std::chrono::milliseconds(200));
}

TEST(BuildApplication, WithoutADisplayAnswersTheReason) {
    if (g_getenv("DISPLAY") && *g_getenv("DISPLAY")) {
        // GTK opens one display per process: ask a child without one.
        char* self = g_file_read_link("/proc/self/exe", nullptr);
        ASSERT_NE(self, nullptr);
        gchar* argv[] = {self, const_cast<gchar*>("--gtest_filter=BuildApplication.*"), nullptr};
        gchar** envp = g_environ_unsetenv(g_get_environ(), "DISPLAY");
        gchar* out = nullptr;
        gint status = 0;
        ASSERT_TRUE(g_spawn_sync(nullptr, argv, envp, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                                 &out, nullptr, &status, nullptr));
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << out;
        EXPECT_NE(std::string(out).find("[  PASSED  ] 1 test"), std::string::npos) << out;
        g_free(out);
        g_strfreev(envp);
        g_free(self);
        return;
    }
    std::vector<platform::PageAsset> assets;
    auto app = platform::build_application(manifest_with_id("org.gyrolune.NoDisplay", assets));
    ASSERT_FALSE(app.ok());
    EXPECT_EQ(app.error(), "no X display: DISPLAY is not set");
}

}  // namespace
}  // namespace gyrolune::testing
