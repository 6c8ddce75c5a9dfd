// Installed applications from the XDG folders of the rig, and the home folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "system/installed_apps.h"
#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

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
    auto env = rig().system->apps().environment();
    env.application_dirs.resize(2);  // the fixture folders only, not the machine's own
    std::vector<std::string> names;
    for (auto& app : system::installed_apps(env)) names.push_back(app.name + " @ " + app.path);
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
    auto identity = system::app_identity(env, sys + "localised.desktop");
    ASSERT_TRUE(identity.ok()) << identity.error();
    EXPECT_EQ(identity.value(), (system::AppIdentity{"localised.desktop", "文件"}));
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
