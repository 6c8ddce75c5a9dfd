// The end of a run leaves nothing of the menu-bar item behind, however the run ends: its image
// folder (in $XDG_RUNTIME_DIR when set, else the temporary folder) goes with a quit, with a request
// to end the process and with the X server going away, whichever connection learns it first; and
// taking the item down touches nothing already gone (GObject and GTK say nothing), even where the
// status icon standing in for the item draws its image and no icon theme could stand in for a
// missing one. Each end runs in a child process that ends as the program does, without destroying
// the application.
#include "platform/linux/base/x11.h"
// after x11.h
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linux_test_support.h"
#include "platform/linux/app/linux_application.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::LinuxApplication;

constexpr const char* kEndVariable = "GYROLUNE_TEST_RUN_END";
// Set: the run ends only once the status icon standing in for the item (there is no item host
// here) is on the display.
constexpr const char* kDrawnVariable = "GYROLUNE_TEST_RUN_END_DRAWN";

// The entries of a folder, by name.
std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
        while (const char* name = g_dir_read_name(dir)) names.emplace_back(name);
        g_dir_close(dir);
    }
    return names;
}

// The menu-bar image folders in `folder`.
std::vector<std::string> tray_folders_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : entries_of(folder))
        if (name.rfind("gyrolune-tray-", 0) == 0) found.push_back(name);
    return found;
}

void remove_tree(const std::string& path) {
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) &&
        !g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) {
        for (const std::string& name : entries_of(path)) remove_tree(path + "/" + name);
        g_rmdir(path.c_str());
    } else {
        g_remove(path.c_str());
    }
}

// The smallest PNG: one transparent pixel.
constexpr unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0d, 0x0a, 0x2d, 0xb4, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Run by the test below in a process of its own, with its own TMPDIR: a run with the menu-bar item
// and its image, ended the way the variable names ("exit" as "退出" does, or a signal's name). The
// process then ends as the program's does: without destroying the application.
// Warnings and criticals of GObject and GTK: a use of an object already finalized, say.
void complain(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
    std::printf("complaint: %s: %s\n", domain, message);
    std::fflush(stdout);
}

// Whether GTK's XEmbed status icon, standing in for the item, has its window.
bool status_icon_made() {
    const GType tray_icon = g_type_from_name("GtkTrayIcon");
    if (tray_icon == 0) return false;
    GList* windows = gtk_window_list_toplevels();
    bool found = false;
    for (GList* w = windows; w; w = w->next)
        found = found || G_TYPE_CHECK_INSTANCE_TYPE(w->data, tray_icon);
    g_list_free(windows);
    return found;
}

// A connection of our own to the display (as a worker thread's, or the shortcut's) that finds the
// server gone before the application's does.
void lose_another_connection() {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ::shutdown(ConnectionNumber(other), SHUT_RDWR);
    XSync(other, False);
    ADD_FAILURE() << "the lost connection did not end the process";
}

TEST(RunEnd, Child) {
    const char* end = g_getenv(kEndVariable);
    if (!end)
        GTEST_SKIP() << "only run by RunEnd.NothingOfTheMenuBarItemIsLeftInTheTemporaryFolder";
    GYROLUNE_REQUIRE_DISPLAY();
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL);
    for (const char* domain : {"GLib-GObject", "Gtk"})
        g_log_set_handler(domain, levels, &complain, nullptr);
    std::vector<platform::PageAsset> assets = real_and_test_assets();
    platform::Manifest manifest = test_manifest(assets, "bridge.html");
    auto built = LinuxApplication::build(manifest, {.single_instance = false});
    ASSERT_TRUE(built.ok()) << built.error();
    LinuxApplication* app = built.value().release();  // never destroyed, as in the program
    platform::Host& host = app->host();
    // An item with a shortcut: its label follows the menu's accelerator group.
    ASSERT_TRUE(
        host.create_tray("gyrolune-tray", "GyroLune",
                         {{"settings", "设置…", true, "CmdOrCtrl+,"}, {"quit", "退出", true, ""}})
            .ok());
    ASSERT_TRUE(
        host.set_tray_icon(std::string_view(reinterpret_cast<const char*>(kPixel), sizeof kPixel),
                           true)
            .ok());
    const std::string parent =
        g_getenv("XDG_RUNTIME_DIR") ? g_getenv("XDG_RUNTIME_DIR") : g_get_tmp_dir();
    const std::vector<std::string> made = tray_folders_in(parent);
    ASSERT_EQ(made.size(), 1u);
    const std::string folder = parent + "/" + made[0];
    ASSERT_EQ(entries_of(folder), std::vector<std::string>{"icon-1.png"});
    std::printf("icon folder: %s\n", made[0].c_str());
    std::fflush(stdout);

    const std::string how = end;
    const int code = app->run([&] {
        if (g_getenv(kDrawnVariable)) {
            EXPECT_TRUE(spin_until(status_icon_made)) << "no status icon stood in for the item";
        }
        if (how == "exit")
            host.exit(0);
        else if (how == "display lost")
            lose_another_connection();
        else
            std::raise(how == "SIGTERM" ? SIGTERM : how == "SIGINT" ? SIGINT : SIGHUP);
    });
    EXPECT_EQ(code, 0);
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(RunEnd, NothingOfTheMenuBarItemIsLeftInTheTemporaryFolder) {
    GYROLUNE_REQUIRE_DISPLAY();
    char* self = g_file_read_link("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    struct Case {
        const char* end;
        bool runtime_dir;  // $XDG_RUNTIME_DIR set: the folder is made there
        bool drawn;        // the status icon draws the image when the run ends
        int code;
    };
    const Case cases[] = {
        {"exit", true, false, 0},         {"SIGTERM", true, false, 0}, {"SIGINT", true, false, 0},
        {"SIGHUP", true, false, 0},       {"exit", false, false, 0},   {"SIGTERM", true, true, 0},
        {"display lost", true, false, 1},  // GDK ends the process with 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) +
                     (c.runtime_dir ? ", runtime folder" : ", no runtime folder") +
                     (c.drawn ? ", drawn" : ""));
        char* tmp = g_dir_make_tmp("gyrolune-run-end-XXXXXX", nullptr);
        ASSERT_NE(tmp, nullptr);
        const std::string runtime = std::string(tmp) + "/runtime";
        g_mkdir(runtime.c_str(), 0700);
        gchar* argv[] = {self, const_cast<gchar*>("--gtest_filter=RunEnd.Child"), nullptr};
        gchar** envp = g_environ_setenv(g_get_environ(), kEndVariable, c.end, TRUE);
        envp = g_environ_setenv(envp, "TMPDIR", tmp, TRUE);
        envp = c.runtime_dir ? g_environ_setenv(envp, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE)
                             : g_environ_unsetenv(envp, "XDG_RUNTIME_DIR");
        if (c.drawn) {
            envp = g_environ_setenv(envp, kDrawnVariable, "1", TRUE);
            // No icon theme at all: a missing image would have nothing to stand in for it.
            envp = g_environ_setenv(envp, "XDG_DATA_DIRS", tmp, TRUE);
        }
        gchar* out = nullptr;
        gchar* err = nullptr;
        gint status = 0;
        ASSERT_TRUE(g_spawn_sync(nullptr, argv, envp, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                                 &status, nullptr));
        const std::string output = std::string(out ? out : "") + (err ? err : "");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code)
            << "the run ends in order, with " << c.code << "; status " << status << "\n"
            << output;
        EXPECT_NE(output.find("icon folder: gyrolune-tray-"), std::string::npos) << output;
        EXPECT_EQ(output.find("complaint: "), std::string::npos) << output;
        EXPECT_EQ(output.find("Could not find the icon"), std::string::npos) << output;
        EXPECT_EQ(tray_folders_in(tmp), std::vector<std::string>{})
            << "left in the temporary folder";
        EXPECT_EQ(tray_folders_in(runtime), std::vector<std::string>{})
            << "left in the runtime folder";
        g_free(out);
        g_free(err);
        g_strfreev(envp);
        remove_tree(tmp);
        g_free(tmp);
    }
    g_free(self);
}

}  // namespace
}  // namespace gyrolune::testing
