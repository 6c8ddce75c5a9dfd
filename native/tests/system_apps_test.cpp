#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/fake_system.h"
#include "support/temp_dir.h"
#include "system/installed_apps.h"

namespace gyrolune::system {
namespace {

namespace fs = std::filesystem;

// Two application folders: `user` takes precedence over `sys`.
class SystemApps : public ::testing::Test {
  protected:
    void SetUp() override {
        user = (root / "user/applications").string();
        sys = (root / "sys/applications").string();
        fs::create_directories(user);
        fs::create_directories(sys);
        env.application_dirs = {user, sys};
        env.languages = {"zh_CN", "zh"};
        env.desktops = {"GNOME"};

        app(user, "zoo.desktop", "Name=zoo");
        app(sys, "zoo.desktop", "Name=Zoo from the system");  // shadowed by the user's zoo
        app(sys, "Zebra.desktop", "Name=Zebra\nStartupWMClass=ZebraWin");
        app(user, "gone.desktop", "Name=Gone\nHidden=true");
        app(sys, "gone.desktop", "Name=Gone for good");  // hidden by the user's entry
        app(sys, "helper.desktop", "Name=Helper\nNoDisplay=true");
        app(sys, "files.desktop", "Name=Files\nName[zh]=文件夹\nName[zh_CN]=文件");
        app(sys, "link.desktop", "Name=A link", "Link");
        app(sys, "kde-only.desktop", "Name=KDE only\nOnlyShowIn=KDE;");
        app(sys, "not-gnome.desktop", "Name=Not GNOME\nNotShowIn=XFCE;GNOME;");
        app(sys, "gnome-only.desktop", "Name=GNOME only\nOnlyShowIn=Unity;GNOME;");
        app(sys, ".secret.desktop", "Name=Secret");
        app(sys, "SHOUT.DESKTOP", "Name=Shout");
        app(sys, "notes.txt", "Name=Not an entry");
        write(sys + "/group-less.desktop", "Name=No group\nType=Application\n");
        fs::create_directories(sys + "/sub/deeper");
        app(sys + "/sub", "nested.desktop", "Name=Nested");
        app(sys + "/sub/deeper", "too-deep.desktop", "Name=Too deep");
        fs::create_directories(root / "elsewhere");
        app((root / "elsewhere").string(), "linked-in.desktop", "Name=Linked in");
        fs::create_directory_symlink(root / "elsewhere", sys + "/linked");
        write(sys + "/huge.desktop", "[Desktop Entry]\nType=Application\nName=Huge\n#" +
                                         std::string(kDesktopEntryMaxBytes, 'x'));
        ::mkfifo((sys + "/pipe.desktop").c_str(), 0600);  // must not block the scan
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    static void app(const std::string& dir, const std::string& file, const std::string& keys,
                    const std::string& type = "Application") {
        write(dir + "/" + file, "# comment\n[Desktop Entry]\nType=" + type + "\nExec=true\n" +
                                    keys + "\n\n[Desktop Action extra]\nName=Not the name\n");
    }

    gyrolune::testing::TempDir dir{"apps"};
    const fs::path& root = dir.root();
    std::string user, sys;
    platform::fake::FakeApps apps;
    platform::AppEnvironment& env = apps.env;
};

TEST_F(SystemApps, ListsShownEntriesSortedAndShadowed) {
    std::vector<InstalledApp> expected = {
        {"GNOME only", sys + "/gnome-only.desktop"},
        {"Linked in", sys + "/linked/linked-in.desktop"},
        {"Nested", sys + "/sub/nested.desktop"},
        {"Zebra", sys + "/Zebra.desktop"},
        {"zoo", user + "/zoo.desktop"},
        {"文件", sys + "/files.desktop"},
    };
    EXPECT_EQ(installed_apps(apps), expected);
}

// What the launcher refuses (a TryExec program missing, a line GLib cannot parse) or counts as
// deleted is not offered, wherever the entry lies; the rest of the list stays as it was.
TEST_F(SystemApps, ListsOnlyWhatTheLauncherTakes) {
    app(sys, "deleted.desktop", "Name=Deleted\nHidden=true");
    apps.refused = {sys + "/Zebra.desktop", user + "/zoo.desktop"};
    std::vector<std::string> listed;
    for (const auto& found : installed_apps(apps)) listed.push_back(found.name);
    // The user's refused zoo still shadows the system's.
    EXPECT_EQ(listed, (std::vector<std::string>{"GNOME only", "Linked in", "Nested", "文件"}));
}

TEST_F(SystemApps, NamesFollowThePreferredLanguage) {
    struct Case {
        std::vector<std::string> languages;
        const char* name;
    };
    const Case cases[] = {
        {{"zh_CN", "zh"}, "文件"}, {{"zh_TW", "zh"}, "文件夹"}, {{"fr"}, "Files"}, {{}, "Files"}};
    for (const auto& c : cases) {
        env.languages = c.languages;
        EXPECT_EQ(app_display_name(apps, sys + "/files.desktop"), c.name);
    }
}

TEST_F(SystemApps, RepeatedFoldersAndEmptyFoldersAddNothing) {
    auto once = installed_apps(apps);
    env.application_dirs = {user, sys, "", user, root.string() + "/missing/applications", sys};
    EXPECT_EQ(installed_apps(apps), once);
    env.application_dirs = {};
    EXPECT_TRUE(installed_apps(apps).empty());
}

TEST_F(SystemApps, SortsByLowerCasedNameThenPath) {
    std::vector<InstalledApp> apps = {
        {"zoo", "/b/zoo.desktop"},   {"Zebra", "/a/Zebra.desktop"}, {"Twin", "/b/twin.desktop"},
        {"twin", "/a/twin.desktop"}, {"Éclair", "/a/e.desktop"},    {"eclair", "/a/f.desktop"},
        {"Ab", "/a/ab.desktop"},     {"a", "/z/a.desktop"},         {"twin", "/a/twin.desktop"},
    };
    sort_installed_apps(apps);
    std::vector<InstalledApp> expected = {
        {"a", "/z/a.desktop"},       {"Ab", "/a/ab.desktop"},     {"eclair", "/a/f.desktop"},
        {"twin", "/a/twin.desktop"}, {"Twin", "/b/twin.desktop"}, {"Zebra", "/a/Zebra.desktop"},
        {"zoo", "/b/zoo.desktop"},   {"Éclair", "/a/e.desktop"},  // é sorts after every ASCII
                                                                  // letter
    };
    EXPECT_EQ(apps, expected);
}

TEST_F(SystemApps, IdentityIsTheDesktopIdAndTheName) {
    struct Case {
        std::string path;
        std::optional<AppIdentity> identity;
        const char* error;
    };
    write((root / "elsewhere/outside.desktop").string(),
          "[Desktop Entry]\nType=Application\nName=Outside\n");
    const Case cases[] = {
        {sys + "/Zebra.desktop", AppIdentity{"Zebra.desktop", "Zebra"}, nullptr},
        {sys + "/sub/nested.desktop", AppIdentity{"sub-nested.desktop", "Nested"}, nullptr},
        {user + "/zoo.desktop", AppIdentity{"zoo.desktop", "zoo"}, nullptr},
        {sys + "/helper.desktop", AppIdentity{"helper.desktop", "Helper"}, nullptr},
        {sys, std::nullopt, "只能选择应用的 .desktop 文件"},
        {"relative/Zebra.desktop", std::nullopt, "只能选择应用的 .desktop 文件"},
        {sys + "/Zebra.DESKTOP", std::nullopt, "只能选择应用的 .desktop 文件"},
        {sys + "/Missing.desktop", std::nullopt, "读不出 Missing 的应用标识"},
        {sys + "/link.desktop", std::nullopt, "读不出 A link 的应用标识"},
        {(root / "elsewhere/outside.desktop").string(), std::nullopt, "读不出 outside 的应用标识"},
        {sys + "/../applications/Zebra.desktop", std::nullopt, "读不出 Zebra 的应用标识"},
        {sys + "/sub/deeper/too-deep.desktop", std::nullopt, "读不出 too-deep 的应用标识"},
        {sys + "/huge.desktop", std::nullopt, "读不出 huge 的应用标识"},
        {sys + "/pipe.desktop", std::nullopt, "读不出 pipe 的应用标识"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto result = app_identity(apps, c.path);
        if (c.identity) {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result.value(), *c.identity);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), c.error);
        }
    }
}

TEST_F(SystemApps, DisplayNameFallsBackToTheFileStem) {
    EXPECT_EQ(app_display_name(apps, sys + "/Zebra.desktop"), "Zebra");
    EXPECT_EQ(app_display_name(apps, sys + "/Missing.desktop"), "Missing");
    EXPECT_EQ(app_display_name(apps, "/opt/A.B.desktop"), "A.B");
    struct Case {
        const char* path;
        const char* stem;
    };
    const Case cases[] = {{"/Applications/Safari.app", "Safari"},
                          {"/x/.desktop", ".desktop"},
                          {"/x/archive.tar.gz", "archive.tar"},
                          {"/x/y/", "y"},
                          {"/", "/"},
                          {"/x/..", "/x/.."},
                          {"/x/bad\xff.desktop", "bad\xef\xbf\xbd"}};
    for (const auto& c : cases) EXPECT_EQ(file_stem_name(c.path), c.stem) << c.path;
}

TEST_F(SystemApps, IndexHoldsEveryApplicationForWindowMatching) {
    auto index = build_app_index(env);
    auto has = [&](const std::string& id) {
        for (const auto& e : index)
            if (e.id == id) return true;
        return false;
    };
    EXPECT_TRUE(has("helper.desktop"));  // NoDisplay applications still own windows
    EXPECT_TRUE(has("sub-nested.desktop"));
    EXPECT_FALSE(has("gone.desktop"));  // hidden in the user's folder
    EXPECT_FALSE(has("link.desktop"));
    EXPECT_EQ(resolve_desktop_id({"", "", "zebrawin", "ZebraWin"}, index), "Zebra.desktop");
}

}  // namespace
}  // namespace gyrolune::system
