// The autostart entry read back by GIO, the desktop's own reader: its Exec line starts exactly the
// program it names, however odd the install path, and the permissions answer on a real display.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "../support/temp_dir.h"
#include "linux_test_support.h"
#include "platform/login_item.h"
#include "platform/permissions.h"
#include "shell/login_item.h"

namespace gyrolune::login_item {
namespace {

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class LoginItemExec : public ::testing::Test {
  protected:
    testing::TempDir dir_{"exec"};
    const std::filesystem::path& root_ = dir_.root();
};

TEST_F(LoginItemExec, GioStartsExactlyTheProgramTheEntryNames) {
    const std::vector<std::string> folders = {
        "plain",
        "with space",
        "say \"hi\"",
        "it's",
        "100% %f %u %%",
        "$HOME ${PATH}",
        "`touch injected`",
        "back\\slash \\\\ \\\"",
        "semi;colon|pipe&amp<less>more~tilde*star?q#hash(paren)=eq",
        " leading blank",
        "line\nbreak\ttab",
        "all of it: a b \"c\" 'd' 50% $E `f` \\g",
    };
    int n = 0;
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const std::filesystem::path dir = root_ / folder;
        std::filesystem::create_directories(dir);
        const std::string program = (dir / "gyro lune").string();
        const std::filesystem::path out = root_ / ("out-" + std::to_string(++n));
        write(program, "#!/bin/sh\nprintf '%s' \"$0\" > '" + out.string() + "'\n");
        ::chmod(program.c_str(), 0755);

        const std::filesystem::path entry = root_ / ("entry-" + std::to_string(n) + ".desktop");
        write(entry, autostart_entry("GyroLune", program));

        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr) << read(entry);
        EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "GyroLune");
        GError* error = nullptr;
        const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        g_object_unref(info);
        ASSERT_TRUE(launched) << (error ? error->message : "?");

        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(out)) << "the program did not start; entry:\n"
                                                  << read(entry);
        // The shell has written the file once it exists and is closed; read until it is complete.
        std::string started;
        while ((started = read(out)) != program && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(started, program) << read(entry);
    }
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "injected"));
}

TEST_F(LoginItemExec, TheProgramPathIsTheRunningExecutable) {
    auto host = platform::build_login_item_host();
    Result<std::string> path = host->program_path();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(std::filesystem::path(*path), std::filesystem::canonical("/proc/self/exe"));
}

// The entry as the program writes it for itself, read by the freedesktop.org validator
// (desktop-file-utils, part of the test rig): no error and no warning.
TEST_F(LoginItemExec, TheEntryTheProgramWritesPassesTheValidator) {
    ASSERT_EQ(::setenv("XDG_CONFIG_HOME", root_.c_str(), 1), 0);
    auto host = platform::build_login_item_host();
    const LoginItemPlace place{"org.gyrolune.GyroLune", "GyroLune", host.get()};
    const Result<LoginItemState> state = imp::set(place, true);
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_EQ(*state, LoginItemState::On);
    const std::filesystem::path entry = root_ / "autostart" / "org.gyrolune.GyroLune.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));

    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    FILE* validator = ::popen(command.c_str(), "r");
    ASSERT_NE(validator, nullptr);
    std::string said;
    char buf[512];
    while (std::fgets(buf, sizeof buf, validator) != nullptr) said += buf;
    const int status = ::pclose(validator);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 127)
        << "desktop-file-validate is missing (scripts/setup --test)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said, "") << read(entry);
}

TEST(LinuxPermissions, TheVirtualDisplayOffersBothExtensions) {
    GYROLUNE_REQUIRE_DISPLAY();
    auto permissions = platform::build_permissions();
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_TRUE(permissions->input_monitoring());
    for (const char* kind : {"accessibility", "input-monitoring", "login-items"}) {
        const Status s = permissions->open_settings(kind);
        ASSERT_FALSE(s.ok()) << kind;
        EXPECT_NE(s.error().find("没有"), std::string::npos) << s.error();
    }
}

}  // namespace
}  // namespace gyrolune::login_item
