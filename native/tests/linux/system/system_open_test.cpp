// Opening through the desktop's default handlers, with the rig's recording handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

using Runs = std::vector<std::vector<std::string>>;

class SystemOpen : public testing::Test {
  protected:
    void SetUp() override { clear_records(); }
    platform::Opener& opener() { return rig().system->opener(); }

    // The handler runs of one action, once they have arrived.
    Runs runs_after(std::size_t count) {
        wait_for([&] { return recorded_runs().size() >= count; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // nothing more may follow
        return recorded_runs();
    }
};

TEST_F(SystemOpen, UrlsFoldersAndFilesArriveAsOneExactArgument) {
    std::string folder = rig().root + "/a folder";
    std::string file = rig().root + "/a b#?%.txt";
    std::filesystem::create_directories(folder);
    write_file(file, "text\n");
    struct Case {
        std::string what;
        bool is_url;
        std::string target;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {"https",
         true,
         "https://example.com/a/b?x=1&y=%20z#frag",
         {"url", "https://example.com/a/b?x=1&y=%20z#frag"}},
        {"mailto", true, "mailto:someone@example.com", {"url", "mailto:someone@example.com"}},
        {"folder", false, folder, {"file", folder}},
        {"file", false, file, {"file", file}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_records();
        auto result = c.is_url ? opener().open_url(c.target) : opener().open_path(c.target);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), "ok");
        EXPECT_EQ(runs_after(1), Runs{c.run});
    }
}

TEST_F(SystemOpen, FailuresNameWhatCouldNotBeOpened) {
    EXPECT_EQ(opener().open_url("https://[::1").error(), "网址不对：https://[::1");
    EXPECT_EQ(opener().open_url("no-scheme").error(), "网址不对：no-scheme");
    EXPECT_EQ(opener().open_url("gyrolune-unknown:thing").error(),
              "打不开：gyrolune-unknown:thing");
    std::string missing = rig().root + "/missing.txt";
    EXPECT_EQ(opener().open_path(missing).error(), "打不开：" + missing);
    EXPECT_TRUE(runs_after(0).empty());
}

TEST_F(SystemOpen, EntriesLaunchOnlyFromTheApplicationFolders) {
    std::string inside = rig().data_home + "/applications/gyrolune-app.desktop";
    ASSERT_EQ(opener().open_path(inside).value(), "ok");
    EXPECT_EQ(runs_after(1), (Runs{{"app"}}));

    clear_records();
    std::string outside = rig().root + "/Downloads/evil.desktop";
    write_file(outside, "[Desktop Entry]\nType=Application\nName=Evil\nExec=" + rig().bin +
                            "/record evil\n");
    EXPECT_EQ(opener().open_path(outside).error(), "打不开：" + outside);
    std::string sneaky = rig().data_home + "/applications/../../Downloads/evil.desktop";
    EXPECT_EQ(opener().open_path(sneaky).error(), "打不开：" + sneaky);
    EXPECT_TRUE(runs_after(0).empty());
}

TEST_F(SystemOpen, BuiltInApplicationsUseTheDefaultHandlers) {
    struct Case {
        std::string bundle;
        std::string name;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {"com.apple.Music", "音乐", {"music"}},
        {"com.apple.Notes", "备忘录", {"file"}},
        {"com.apple.Terminal", "终端", {"terminal"}},
        {"org.example.Probe", "Probe", {"probe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        clear_records();
        auto result = opener().open_bundle(c.bundle, c.name);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(runs_after(1), Runs{c.run});
    }
    EXPECT_EQ(opener().open_bundle("org.example.Missing", "缺少").error(),
              "这台电脑上没有「缺少」");
}

TEST_F(SystemOpen, DefaultBrowserIsTheHttpsHandler) {
    EXPECT_EQ(opener().default_browser_path(),
              rig().data_home + "/applications/gyrolune-url.desktop");
}

}  // namespace
}  // namespace gyrolune::testing_rig
