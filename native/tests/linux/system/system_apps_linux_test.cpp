// Installed applications from the XDG folders of the rig, and the home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "system/installed_apps.h"
#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

// The rig's real GIO reader over folders of the test's choosing.
struct OwnFolder : platform::Apps {
    platform::AppEnvironment env;
    platform::AppEnvironment environment() override { return env; }
    std::optional<platform::LaunchableEntry> launchable(const std::string& path) override {
        return rig().system->apps().launchable(path);
    }
};

TEST(SystemAppsLinux, FoldersComeFromTheXdgVariables) {
    auto env = rig().system->apps().environment();
    ASSERT_GE(env.application_dirs.size(), 3u);
    EXPECT_EQ(env.application_dirs[0], rig().data_home + "/applications");
    EXPECT_EQ(env.application_dirs[1], rig().data_dir + "/applications");
    EXPECT_EQ(env.application_dirs[2], "/usr/share/applications");
    EXPECT_EQ(env.desktops, (std::vector<std::string>{"GyroLuneTest"}));
    ASSERT_FALSE(env.languages.empty());
    EXPECT_EQ(env.languages[0], "zh_CN");
}

TEST(SystemAppsLinux, ListsTheFixtureEntries) {
    OwnFolder apps;
    apps.env = rig().system->apps().environment();
    apps.env.application_dirs.resize(2);  // the fixture folders only, not the machine's own
    std::vector<std::string> names;
    for (auto& app : system::installed_apps(apps)) names.push_back(app.name + " @ " + app.path);
    std::string user = rig().data_home + "/applications/", sys = rig().data_dir + "/applications/";
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Launched app @ " + user + "gyrolune-app.desktop",
                         "Player @ " + user + "gyrolune-player.desktop",
                         "Probe @ " + user + "org.example.Probe.desktop",
                         "Probe two @ " + user + "probe-two.desktop",
                         "Recorder for files @ " + user + "gyrolune-file.desktop",
                         "Recorder for links @ " + user + "gyrolune-url.desktop",
                         "Shadow (user) @ " + user + "shadowed.desktop",
                         "文件 @ " + sys + "localised.desktop",
                     }));
    auto identity = system::app_identity(apps, sys + "localised.desktop");
    ASSERT_TRUE(identity.ok()) << identity.error();
    EXPECT_EQ(identity.value(), (system::AppIdentity{"localised.desktop", "文件"}));
}

// What GIO would not launch is not listed: each of these is an entry that a hand-written reader
// takes and GLib refuses (or, Hidden, counts as deleted).
TEST(SystemAppsLinux, ListsOnlyWhatGioLaunches) {
    const std::string folder = rig().root + "/gio-apps/applications";
    std::filesystem::create_directories(folder);
    const std::string head = "[Desktop Entry]\nType=Application\nExec=true\n";
    struct Case {
        const char* file;
        std::string text;
        std::optional<platform::LaunchableEntry> read;
    };
    const Case cases[] = {
        {"fine.desktop", head + "Name=Fine\nName[zh_CN]=好的\n", {{"好的", true}}},
        {"try-exec.desktop", head + "Name=TryExec\nTryExec=/nonexistent/program\n", {}},
        {"no-program.desktop",
         "[Desktop Entry]\nType=Application\nName=NoProgram\nExec=/nonexistent/program\n",
         {}},
        {"no-equals.desktop", head + "Name=NoEquals\na line without the sign\n", {}},
        {"key-first.desktop", "Name=KeyFirst\n" + head + "Name=KeyFirst\n", {}},
        {"hidden.desktop", head + "Name=Hidden\nHidden=true\n", {}},
        {"no-display.desktop", head + "Name=NoDisplay\nNoDisplay=true\n", {{"NoDisplay", false}}},
        {"elsewhere.desktop", head + "Name=Elsewhere\nOnlyShowIn=KDE;\n", {{"Elsewhere", false}}},
    };
    OwnFolder apps;
    apps.env = rig().system->apps().environment();
    apps.env.application_dirs = {folder};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(folder + "/" + c.file, c.text);
        EXPECT_EQ(apps.launchable(folder + "/" + c.file), c.read);
    }
    EXPECT_EQ(system::installed_apps(apps),
              (std::vector<system::InstalledApp>{{"好的", folder + "/fine.desktop"}}));
    // Nor is a Hidden entry of the application folders launched by an id a gesture still holds.
    EXPECT_FALSE(
        rig().system->opener().open_path(rig().data_home + "/applications/removed.desktop").ok());
}

TEST(SystemAppsLinux, HomeComesFromTheUserDatabaseBeforeHome) {
    std::string before = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/somewhere/else", 1);
    std::string home = rig().system->real_home();
    ::setenv("HOME", before.c_str(), 1);
    EXPECT_FALSE(home.empty());
    EXPECT_NE(home, "/somewhere/else");
}

}  // namespace
}  // namespace gyrolune::testing_rig
