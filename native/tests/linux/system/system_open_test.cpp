// Opening through the desktop's default handlers, with the rig's recording handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/linux/page/engine_environment.h"
#include "platform/linux/system/system_parts.h"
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

// A failure names what could not be opened and why: nothing there, or nothing on this desktop
// that opens it (a folder, that kind of file, that kind of link).
TEST_F(SystemOpen, FailuresNameWhatCouldNotBeOpenedAndWhy) {
    EXPECT_EQ(opener().open_url("https://[::1").error(), "网址不对：https://[::1");
    EXPECT_EQ(opener().open_url("no-scheme").error(), "网址不对：no-scheme");
    EXPECT_EQ(opener().open_url("gyrolune-unknown:thing").error(),
              "打不开：gyrolune-unknown:thing（没有能打开 gyrolune-unknown: 链接的应用）");
    std::string missing = rig().root + "/missing.txt";
    EXPECT_EQ(opener().open_path(missing).error(),
              "打不开：" + missing + "（找不到它，是不是被移走或删掉了？）");
    std::string odd = rig().root + "/a.gyrolune-unknown";
    write_file(odd, std::string("\x01\x02\x03 no handler knows this\n"));
    EXPECT_EQ(opener().open_path(odd).error(), "打不开：" + odd + "（没有能打开这种文件的应用）");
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
    const std::string why = "（它不在应用程序目录里，只有那里的应用能从这里启动）";
    EXPECT_EQ(opener().open_path(outside).error(), "打不开：" + outside + why);
    std::string sneaky = rig().data_home + "/applications/../../Downloads/evil.desktop";
    EXPECT_EQ(opener().open_path(sneaky).error(), "打不开：" + sneaky + why);
    EXPECT_TRUE(runs_after(0).empty());
}

// An entry inside the application folders that cannot start says why, in its own terms.
TEST_F(SystemOpen, AnEntryThatCannotStartSaysWhy) {
    const std::string record = rig().bin + "/record";
    struct Case {
        std::string what;
        std::string keys;
        std::string path_variable;  // empty: the rig's own
        std::string shown;          // the entry as the failure names it
        std::string why;
    };
    const std::string entry = rig().data_home + "/applications/gyrolune-broken.desktop";
    const std::vector<Case> cases = {
        {"its program is not on the search path", "Exec=gyrolune-no-such-program %U\n", "",
         "Broken", "（找不到它要运行的程序 gyrolune-no-such-program）"},
        {"its TryExec program is missing", "TryExec=/nowhere/tool\nExec=" + record + " x\n", "",
         "Broken", "（找不到它要运行的程序 /nowhere/tool）"},
        {"it runs in a terminal and there is none", "Exec=" + record + " x\nTerminal=true\n",
         rig().root + "/no-programs", "Broken", "（它要在终端里运行，可这台电脑上找不到终端程序）"},
        // Unreadable as an entry, it has no name to tell it by but its file.
        {"it is no entry at all", "this line has no equals sign\n", "", entry,
         "（这不是能启动的应用条目）"},
        {"it is larger than any entry", "Exec=" + record + " x\n#" + std::string(1100000, 'x'), "",
         entry, "（文件太大：应用条目不会超过 1 MB）"},
    };
    std::filesystem::create_directories(rig().root + "/no-programs");
    const std::string path_before = g_getenv("PATH") ? g_getenv("PATH") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_records();
        write_file(entry, "[Desktop Entry]\nType=Application\nName=Broken\n" + c.keys);
        if (!c.path_variable.empty()) g_setenv("PATH", c.path_variable.c_str(), TRUE);
        Result<std::string> opened = opener().open_path(entry);
        g_setenv("PATH", path_before.c_str(), TRUE);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), "打不开：" + c.shown + c.why);
        EXPECT_TRUE(runs_after(0).empty());
    }
    std::filesystem::remove(entry);
}

// The web engine's tuning that GyroLune sets for its own pages stays out of what it opens (a
// browser on the same engine would start with it), from any thread; a value the user had set goes
// through.
TEST_F(SystemOpen, OpenedProgramsStartWithoutTheEnginesTuning) {
    const char* const kCpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
    const char* const kHeap = "JSC_largeHeapSize";
    const std::string script = rig().bin + "/record-engine-env";
    write_file(script,
               "#!/bin/sh\nexec \"" + rig().bin + "/record\" env \"${" + kCpu + "-unset}\" \"${" +
                   kHeap + "-unset}\"\n",
               true);
    const std::string entry = rig().data_home + "/applications/gyrolune-engine-env.desktop";
    write_file(entry, "[Desktop Entry]\nType=Application\nName=Env\nExec=" + script + "\n");
    struct Case {
        std::string what;
        const char* user_cpu;  // what the user had set, if anything
        bool from_another_thread;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {"set by GyroLune", nullptr, false, {"env", "unset", "unset"}},
        {"from another thread", nullptr, true, {"env", "unset", "unset"}},
        {"set by the user", "0", false, {"env", "0", "unset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_records();
        g_unsetenv(kCpu);
        g_unsetenv(kHeap);
        if (c.user_cpu) g_setenv(kCpu, c.user_cpu, TRUE);
        platform::linux_host::set_engine_environment();
        EXPECT_STREQ(g_getenv(kCpu), c.user_cpu ? c.user_cpu : "1");  // this process has them
        EXPECT_STREQ(g_getenv(kHeap), "8388608");
        Result<std::string> result = fail("not run");
        if (c.from_another_thread)
            std::thread([&] { result = opener().open_path(entry); }).join();
        else
            result = opener().open_path(entry);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(runs_after(1), Runs{c.run});
    }
    g_unsetenv(kCpu);
    g_unsetenv(kHeap);
    std::filesystem::remove(entry);
}

TEST_F(SystemOpen, BuiltInApplicationsUseTheDefaultHandlers) {
    using platform::BuiltinApp;
    struct Case {
        BuiltinApp app;
        std::string name;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {BuiltinApp::music, "音乐", {"music"}},
        {BuiltinApp::notes, "备忘录", {"file"}},
        {BuiltinApp::terminal, "终端", {"terminal"}},
        {BuiltinApp::browser, "默认浏览器", {"url"}},  // the https handler
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_records();
        auto result = opener().open_builtin(c.app, c.name);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(runs_after(1), Runs{c.run});
    }
}

TEST_F(SystemOpen, AMissingTerminalIsNamed) {
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (rig().root + "/no-programs").c_str(), 1);
    auto result = opener().open_builtin(platform::BuiltinApp::terminal, "终端");
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "这台电脑上没有「终端」");
    EXPECT_TRUE(runs_after(0).empty());
}

TEST(SystemOpenBrowser, WithoutAnHttpsHandlerEntryTheStockBrowserOpens) {
    using platform::linux_system::browser_entry;
    EXPECT_EQ(browser_entry("/usr/share/applications/chromium.desktop"),
              "/usr/share/applications/chromium.desktop");
    EXPECT_EQ(browser_entry(std::nullopt), "/usr/share/applications/firefox-esr.desktop");
}

}  // namespace
}  // namespace gyrolune::testing_rig
