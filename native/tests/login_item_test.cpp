// The login item as an autostart entry: the quoted command line, the entry's text, where it lives,
// reading its switch, and the two commands with their log line, on a private configuration folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fake/fake_login_item.h"
#include "platform/fake/fake_permissions.h"
#include "shell/login_item.h"
#include "shell/permissions.h"
#include "support/log_env.h"
#include "support/shell_app.h"
#include "system/desktop_entry.h"

namespace gyrolune::login_item {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

TEST(LoginItem, ExecArgumentsAreAlwaysQuotedAndEscaped) {
    struct Case {
        std::string_view path;
        std::string_view argument;
    };
    const std::vector<Case> cases = {
        {"/opt/GyroLune/gyrolune", R"("/opt/GyroLune/gyrolune")"},
        {"/home/a b/gyrolune", R"("/home/a b/gyrolune")"},
        {R"(/x/say "hi"/g)", R"("/x/say \"hi\"/g")"},
        {"/x/$HOME/`id`/g", R"("/x/\$HOME/\`id\`/g")"},
        {R"(/x/back\slash/g)", R"("/x/back\\slash/g")"},
        {"/x/100%/%f %u/g", R"("/x/100%%/%%f %%u/g")"},
        {"/x/it's;|&<>~*?#()=/g", R"("/x/it's;|&<>~*?#()=/g")"},
    };
    for (const Case& c : cases) EXPECT_EQ(quote_exec_argument(c.path), c.argument) << c.path;
}

TEST(LoginItem, APathWithAPercentSignReachesTheShellOnlyAsData) {
    EXPECT_EQ(exec_line("/opt/a b/gyrolune"), R"("/opt/a b/gyrolune")");
    EXPECT_EQ(exec_line("/opt/100%/gyrolune"),
              R"(/bin/sh -c "exec \"\$0\"" "/opt/100%%/gyrolune")");
    EXPECT_EQ(exec_line("/opt/%u \"$(id)\"/g"),
              R"(/bin/sh -c "exec \"\$0\"" "/opt/%%u \"\$(id)\"/g")");
}

TEST(LoginItem, EntryValuesAreEscapedAfterTheQuoting) {
    EXPECT_EQ(system::escape_entry_value(R"("/a\\b")"), R"("/a\\\\b")");
    EXPECT_EQ(system::escape_entry_value("a\nb\tc\rd"), R"(a\nb\tc\rd)");
    EXPECT_EQ(system::escape_entry_value(" lead and inner "), R"(\slead and inner\s)");

    EXPECT_EQ(autostart_entry("GyroLune", R"(/home/a b/it's "x" $Y\z/gyrolune)", "org.x.Gyro"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=GyroLune\n"
              "Comment=A ring of actions at the pointer, and strokes drawn anywhere that run them\n"
              "Comment[zh_CN]=在指针处打开一圈动作，随处画一笔，直达动作\n"
              "Icon=org.x.Gyro\n"
              R"(Exec="/home/a b/it's \\"x\\" \\$Y\\\\z/gyrolune")"
              "\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(autostart_entry("GyroLune", "/g").find("Icon="), std::string::npos)
        << "no icon named, no Icon line";
}

// The autostart entry says what the menu entry says: a changed comment changes both.
TEST(LoginItem, TheCommentsAreTheMenuEntrys) {
    const std::filesystem::path menu_entry =
        std::filesystem::path(GYROLUNE_TEST_DATA) / "../../../packaging/gyrolune.desktop.in";
    const std::string text = TempHome::read(menu_entry);
    ASSERT_FALSE(text.empty()) << menu_entry;
    const std::string ours = autostart_entry("GyroLune", "/g");
    for (const std::string_view key : {"Comment=", "Comment[zh_CN]="}) {
        const std::size_t at = text.find("\n" + std::string(key));
        ASSERT_NE(at, std::string::npos) << key;
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at);
        EXPECT_NE(ours.find(line), std::string::npos) << line;
    }
}

TEST(LoginItem, TheProgramAnEntryStartsIsReadBackFromItsExecLine) {
    // What this program writes names exactly the program it was written for.
    for (const std::string_view path :
         {"/opt/GyroLune/gyrolune", "/home/a b/gyrolune", R"(/x/say "hi"/g)", "/x/$HOME/`id`/g",
          R"(/x/back\slash/g)", "/x/100%/%f %u/g", "/x/it's;|&<>~*?#()=/g", "/x/ two  blanks /g"}) {
        EXPECT_EQ(entry_program(autostart_entry("GyroLune", path)), std::string(path)) << path;
    }
    // Entries written by hand or by another copy, as the desktop's reader splits them.
    struct Case {
        const char* what;
        std::string exec_line;
        std::optional<std::string> program;
    };
    const std::vector<Case> cases = {
        {"plain, with arguments", "Exec=/usr/bin/gyrolune --settings", "/usr/bin/gyrolune"},
        {"blanks around", "Exec=  /usr/bin/gyrolune  ", "/usr/bin/gyrolune"},
        {"quoted with an escaped quote", R"(Exec="/a \\"b\\"/g" x)", R"(/a "b"/g)"},
        {"a name looked up on PATH", "Exec=gyrolune", "gyrolune"},
        {"another shell command", R"(Exec=/bin/sh -c "exec /opt/other/gyrolune")", "/bin/sh"},
        {"an unclosed quote", R"(Exec="/usr/bin/gyrolune)", std::nullopt},
        {"an empty Exec", "Exec=", std::nullopt},
        {"no Exec", "Name=GyroLune", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string text = "[Desktop Entry]\nType=Application\n" + c.exec_line + "\n";
        EXPECT_EQ(entry_program(text), c.program) << c.what;
    }
    EXPECT_EQ(entry_program("[Desktop Action x]\nExec=/usr/bin/gyrolune\n"), std::nullopt)
        << "an Exec of another group";
}

TEST(LoginItem, TheEntrysSwitchIsReadAsTheDesktopReadsIt) {
    struct Case {
        const char* what;
        std::string text;
        bool enabled;
    };
    const std::string head = "[Desktop Entry]\nType=Application\nExec=\"/g\"\n";
    const std::vector<Case> cases = {
        {"ours", autostart_entry("GyroLune", "/g"), true},
        {"Hidden=true", head + "Hidden=true\n", false},
        {"Hidden = true with blanks", head + "Hidden = true\n", false},
        {"Hidden=1", head + "Hidden=1\n", false},
        {"Hidden=false", head + "Hidden=false\n", true},
        {"the last Hidden wins", head + "Hidden=true\nHidden=false\n", true},
        {"switched off in the desktop's settings", head + "X-GNOME-Autostart-enabled=false\n",
         false},
        {"Hidden in another group", head + "[Desktop Action x]\nHidden=true\n", true},
        {"a comment", head + "#Hidden=true\n", true},
        {"CRLF lines", "[Desktop Entry]\r\nHidden=true\r\n", false},
        {"a localised key is another key", head + "Hidden[de]=true\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(entry_enabled(c.text), c.enabled) << c.what;
}

TEST(LoginItem, TheFolderComesFromTheEnvironmentAtEveryCall) {
    ScopedEnv env({"XDG_CONFIG_HOME", "HOME"});
    struct Case {
        std::optional<std::string> config, home;
        std::optional<std::string> folder;
    };
    const std::vector<Case> cases = {
        {"/cfg", "/home/u", "/cfg/autostart"},
        {"/cfg/", "/home/u", "/cfg/autostart"},
        {"/", "/home/u", "/autostart"},
        {std::nullopt, "/home/u", "/home/u/.config/autostart"},
        {"", "/home/u/", "/home/u/.config/autostart"},
        {"relative/cfg", "/home/u", "/home/u/.config/autostart"},
        {std::nullopt, "/", "/.config/autostart"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"relative", "also/relative", std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedEnv::set("XDG_CONFIG_HOME", c.config);
        ScopedEnv::set("HOME", c.home);
        EXPECT_EQ(autostart_folder(), c.folder)
            << c.config.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
}

// A shell with the four commands on a private configuration folder and a private app log.
class LoginItemCommands : public ::testing::Test {
  protected:
    LoginItemCommands() {
        services.permissions = &permissions;
        services.login_item = &program;
        shell::register_permission_commands(shell.table, services);
        ScopedEnv::set("XDG_CONFIG_HOME", config().string());
    }
    std::filesystem::path config() const { return home.root() / "cfg"; }
    std::filesystem::path entry() const {
        return config() / "autostart" / "org.gyrolune.Test.desktop";
    }
    Result<std::string> call(std::string_view name, std::string args = "{}") {
        return shell.call(name, std::move(args));
    }
    std::string log() const { return TempHome::read(home.log_file()); }

    TempHome home;
    ScopedEnv env{{"XDG_CONFIG_HOME"}};
    platform::fake::FakePermissions permissions;
    platform::fake::FakeLoginItemHost program;
    shell::AccessServices services;
    testing::ShellApp shell{app::CommandTable{}};
};

TEST_F(LoginItemCommands, EnablingWritesTheEntryAndDisablingRemovesIt) {
    EXPECT_EQ(call("login_item_state").value(), "\"off\"");

    program.path = "/opt/My Apps/GyroLune/gyrolune";
    ASSERT_EQ(call("set_login_item", R"({"enabled":true})").value(), "\"on\"");
    EXPECT_EQ(TempHome::read(entry()),
              autostart_entry("GyroLune", program.path, "org.gyrolune.Test"));
    EXPECT_EQ(call("login_item_state").value(), "\"on\"");
    // Written whole, with nothing left beside it.
    EXPECT_EQ(testing::TempDir::entries(entry().parent_path()),
              (std::vector<std::string>{"org.gyrolune.Test.desktop"}));

    ASSERT_EQ(call("set_login_item", R"({"enabled":false})").value(), "\"off\"");
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(log(), "login item -> true: Ok(On)\nlogin item -> false: Ok(Off)\n");
}

TEST_F(LoginItemCommands, DisablingWhenOffAnswersOff) {
    ASSERT_EQ(call("set_login_item", R"({"enabled":false})").value(), "\"off\"");
    EXPECT_EQ(log(), "login item -> false: Ok(Off)\n");
}

TEST_F(LoginItemCommands, AnEntrySwitchedOffReadsOffAndEnablingSwitchesItOn) {
    TempHome::write(entry(),
                    "[Desktop Entry]\nType=Application\nExec=/old/gyrolune\nHidden=true\n");
    EXPECT_EQ(call("login_item_state").value(), "\"off\"");
    ASSERT_EQ(call("set_login_item", R"({"enabled":true})").value(), "\"on\"");
    EXPECT_EQ(TempHome::read(entry()),
              autostart_entry("GyroLune", program.path, "org.gyrolune.Test"));
}

TEST_F(LoginItemCommands, AnEntryOfAnotherCopyReadsOffAndEnablingRewritesItForThisOne) {
    // This program, reached through a link, is still this program.
    const std::filesystem::path real = home.root() / "opt" / "gyrolune";
    TempHome::write(real, "#!/bin/sh\n");
    std::filesystem::create_directory_symlink(real.parent_path(), home.root() / "link");
    program.path = real.string();
    struct Case {
        const char* what;
        std::string started;
        const char* state;
    };
    const std::vector<Case> cases = {
        {"this program", real.string(), "\"on\""},
        {"this program through a link", (home.root() / "link" / "gyrolune").string(), "\"on\""},
        {"a copy moved elsewhere", (home.root() / "moved" / "gyrolune").string(), "\"off\""},
        {"another program", "/usr/bin/true", "\"off\""},
    };
    for (const Case& c : cases) {
        TempHome::write(entry(), autostart_entry("GyroLune", c.started));
        EXPECT_EQ(call("login_item_state").value(), c.state) << c.what;
    }
    ASSERT_EQ(call("set_login_item", R"({"enabled":true})").value(), "\"on\"");
    EXPECT_EQ(TempHome::read(entry()),
              autostart_entry("GyroLune", real.string(), "org.gyrolune.Test"));
    // Where the running program cannot be found out, an entry that starts anything counts.
    TempHome::write(entry(), autostart_entry("GyroLune", "/usr/bin/true"));
    program.error = "no /proc";
    EXPECT_EQ(call("login_item_state").value(), "\"on\"");
}

TEST_F(LoginItemCommands, FailuresAnswerTheirTextUnlessTheStateIsAlreadyAsAsked) {
    // A file where the autostart folder should be: nothing can be written.
    TempHome::write(config() / "autostart", "in the way");
    const auto r = call("set_login_item", R"({"enabled":true})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "无法创建自启动文件夹：路径中有一段不是文件夹（ENOTDIR）");
    EXPECT_EQ(
        log(),
        "login item -> true: Err(\"无法创建自启动文件夹：路径中有一段不是文件夹（ENOTDIR）\")\n");

    // A folder in the entry's place cannot be removed, but it starts nothing: already off.
    std::filesystem::remove(config() / "autostart");
    std::filesystem::create_directories(entry());
    EXPECT_EQ(call("set_login_item", R"({"enabled":false})").value(), "\"off\"");

    // The program cannot be found.
    std::filesystem::remove(entry());
    program.error = "no /proc";
    const auto missing = call("set_login_item", R"({"enabled":true})");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "找不到 GyroLune 程序的位置：no /proc");

    // A path that is not absolute or not UTF-8 never reaches the entry.
    for (const std::string bad : {"gyrolune", "/opt/\xff/gyrolune"}) {
        program.error.reset();
        program.path = bad;
        EXPECT_FALSE(call("set_login_item", R"({"enabled":true})").ok()) << bad;
        EXPECT_FALSE(std::filesystem::exists(entry()));
    }
}

TEST_F(LoginItemCommands, WithoutAConfigurationFolderTheItemIsUnsupported) {
    ScopedEnv no_home({"HOME"});
    ScopedEnv::set("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv::set("HOME", std::nullopt);
    EXPECT_EQ(call("login_item_state").value(), "\"unsupported\"");
    const auto r = call("set_login_item", R"({"enabled":false})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "找不到自启动文件夹：XDG_CONFIG_HOME 和 HOME 都没有指向一个绝对路径");
}

TEST_F(LoginItemCommands, TheTextTrueIsNotABoolean) {
    const auto r = call("set_login_item", R"({"enabled":"true"})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(),
              "invalid args `enabled` for command `set_login_item`: invalid type: string \"true\", "
              "expected a boolean");
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(log(), "") << "no attempt, no log line";
}

TEST(LoginItem, TheLogLineEscapesQuotesBackslashesAndLineBreaks) {
    EXPECT_EQ(set_log_line(true, LoginItemState::NeedsApproval),
              "login item -> true: Ok(NeedsApproval)");
    EXPECT_EQ(set_log_line(false, LoginItemState::Unsupported),
              "login item -> false: Ok(Unsupported)");
    EXPECT_EQ(set_log_line(true, Result<LoginItemState>(fail(R"(bad "name" in C:\x)"))),
              R"(login item -> true: Err("bad \"name\" in C:\\x"))");
    EXPECT_EQ(set_log_line(true, Result<LoginItemState>(fail("two\nlines\x01"))),
              R"(login item -> true: Err("two\nlines\u{1}"))");
}

}  // namespace
}  // namespace gyrolune::login_item
