// The commands of the action editors on the fake platform: app_identity, list_shortcuts and
// pick_path, and the later-reply command kind pick_path runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "json/write.h"
#include "support/shell_app.h"
#include "support/surfaces_app.h"

namespace gyrolune::runner {
namespace {

namespace fs = std::filesystem;
using platform::ToolOutcome;
using testing::SurfacesApp;

class EditorCommands : public ::testing::Test {
  protected:
    EditorCommands() {
        apps_dir = app.home.root() / "share/applications";
        fs::create_directories(apps_dir / "kde");
        entry("org.example.Notes.desktop", "Name=Notes\nName[zh_CN]=便笺");
        entry("kde/konsole.desktop", "Name=Konsole");
        entry("link.desktop", "Name=A link", "Link");
        app.system.apps_fake.env.application_dirs = {apps_dir.string()};
        app.system.apps_fake.env.languages = {"zh_CN"};
    }

    void entry(const std::string& file, const std::string& keys,
               const std::string& type = "Application") {
        std::ofstream(apps_dir / file) << "[Desktop Entry]\nType=" << type << "\n" << keys << "\n";
    }

    std::string path_arg(const std::string& path) {
        std::string out;
        json::append_string(out, path);
        return "{\"path\":" + out + "}";
    }

    SurfacesApp app;
    fs::path apps_dir;
};

TEST_F(EditorCommands, AppIdentityAnswersTheDesktopIdAndNameOrTheUsersText) {
    struct Case {
        std::string path;
        std::string answer;  // a reply, or the error text when `fails`
        bool fails;
    };
    const std::string dir = apps_dir.string();
    const Case cases[] = {
        {dir + "/org.example.Notes.desktop",
         R"({"bundleId":"org.example.Notes.desktop","name":"便笺"})", false},
        {dir + "/kde/konsole.desktop", R"({"bundleId":"kde-konsole.desktop","name":"Konsole"})",
         false},
        {dir, "只能选择应用的 .desktop 文件", true},
        {"/usr/bin/notes", "只能选择应用的 .desktop 文件", true},
        {dir + "/Missing.desktop", "读不出 Missing 的应用标识", true},
        {dir + "/link.desktop", "读不出 A link 的应用标识", true},  // not an application
        {"/tmp/outside.desktop", "读不出 outside 的应用标识", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = app.call("app_identity", path_arg(c.path), platform::kSettingsWindow);
        if (c.fails) {
            ASSERT_FALSE(r.ok()) << r.value();
            EXPECT_EQ(r.error(), c.answer);
        } else {
            ASSERT_TRUE(r.ok()) << r.error();
            EXPECT_EQ(r.value(), c.answer);
        }
    }
}

TEST_F(EditorCommands, ListShortcutsRunsTheToolOffTheMainThread) {
    ToolOutcome listed;
    listed.state = ToolOutcome::State::exited;
    listed.out = "晨间\r\n\n \"quoted\" name\n";
    app.system.tools_fake.answers["shortcuts list"] = listed;

    auto pending = app.host().invoke(platform::kSettingsWindow, "list_shortcuts", "{}");
    EXPECT_FALSE(pending->answered()) << "the tool never runs inside the dispatcher";
    EXPECT_TRUE(app.system.tools_fake.calls.empty());
    app.platform.settle();
    ASSERT_TRUE(pending->answered());
    EXPECT_TRUE(pending->answered_on_main());
    ASSERT_TRUE(pending->result().ok()) << pending->result().error();
    EXPECT_EQ(pending->result().value(), R"(["晨间"," \"quoted\" name"])");

    ToolOutcome empty = listed;
    empty.out = "";
    app.system.tools_fake.answers["shortcuts list"] = empty;
    EXPECT_EQ(app.call("list_shortcuts").value(), "[]");
}

TEST_F(EditorCommands, ListShortcutsWithoutTheToolFailsWithItsReason) {
    // No answer for "shortcuts list": the fake cannot start the tool, as on a desktop without it.
    auto r = app.call("list_shortcuts", "{}", platform::kSettingsWindow);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "读不出快捷指令：文件或文件夹不存在（ENOENT）");
}

TEST_F(EditorCommands, PickPathAnswersWhenTheChooserCloses) {
    struct Case {
        const char* what;
        Result<std::optional<std::string>> picked;
        Result<std::string> reply;
    };
    const Case cases[] = {
        {"a folder", std::optional<std::string>("/home/tester/照片"),
         std::string(R"("/home/tester/照片")")},
        {"a name with quotes", std::optional<std::string>("/tmp/a \"b\"\\c.txt"),
         std::string(R"("/tmp/a \"b\"\\c.txt")")},
        {"cancelled", std::optional<std::string>(), std::string("null")},
        {"not UTF-8", std::optional<std::string>("/tmp/caf\xe9\n.txt"),
         fail("路径里有无法识别的字符，存不下来：/tmp/caf\xef\xbf\xbd\\n.txt。请先给它改个名字")},
        {"the chooser failed", fail("选择面板只能在主线程打开"), fail("选择面板只能在主线程打开")},
    };
    auto& picker = app.system.picker_fake;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker.pending.clear();
        auto pending = app.host().invoke(platform::kSettingsWindow, "pick_path", "{}");
        app.platform.settle();
        ASSERT_EQ(picker.pending.size(), 1u);
        EXPECT_FALSE(pending->answered()) << "answered before the user chose";

        picker.pending[0](c.picked);
        app.platform.settle();
        ASSERT_TRUE(pending->answered());
        EXPECT_EQ(pending->answer_count(), 1);
        EXPECT_TRUE(pending->answered_on_main());
        EXPECT_EQ(pending->result().ok(), c.reply.ok());
        if (c.reply.ok()) {
            EXPECT_EQ(pending->result().value(), c.reply.value());
        } else {
            EXPECT_EQ(pending->result().error(), c.reply.error());
        }
    }
}

TEST_F(EditorCommands, ASecondPickPathWhileOneIsOpenPresentsItAndAnswersNull) {
    auto& picker = app.system.picker_fake;
    auto first = app.host().invoke(platform::kSettingsWindow, "pick_path", "{}");
    auto second = app.host().invoke(platform::kSettingsWindow, "pick_path", "{}");
    app.platform.settle();
    ASSERT_EQ(picker.pending.size(), 1u) << "one chooser at a time";
    EXPECT_EQ(picker.presented, 1);
    ASSERT_TRUE(second->answered());
    EXPECT_EQ(second->result().value(), "null");
    EXPECT_FALSE(first->answered());

    picker.pending[0](std::optional<std::string>("/srv/music"));
    app.platform.settle();
    EXPECT_EQ(first->result().value(), R"("/srv/music")");
    EXPECT_EQ(first->answer_count(), 1);

    // Closed: the next call opens a chooser of its own.
    auto third = app.host().invoke(platform::kSettingsWindow, "pick_path", "{}");
    app.platform.settle();
    EXPECT_EQ(picker.pending.size(), 2u);
    EXPECT_EQ(picker.presented, 1);
    EXPECT_FALSE(third->answered());
}

// A later command's reply answers once; one that is lost unanswered still answers the page.
TEST(LaterCommands, TheReplyAnswersOnceAndALostReplyAnswersAnError) {
    std::optional<app::LaterReply> kept;
    app::CommandTable table;
    table.add_later(
        "twice",
        [](const app::CommandContext& ctx, app::LaterReply reply, const std::string& t) {
            reply(app::text_reply(ctx.window + ":" + t));
            reply(app::text_reply("again"));
        },
        app::text_arg("text"));
    table.add_later("lose", [](const app::CommandContext&, app::LaterReply) {});
    table.add_later("keep", [&kept](const app::CommandContext&, app::LaterReply reply) {
        kept.emplace(std::move(reply));
    });
    testing::ShellApp shell(std::move(table));

    auto twice = shell.host().invoke(platform::kMainWindow, "twice", R"({"text":"hi"})");
    shell.platform.settle();
    EXPECT_EQ(twice->answer_count(), 1);
    EXPECT_EQ(twice->result().value(), R"("main:hi")");

    auto bad = shell.host().invoke(platform::kMainWindow, "twice", R"({"text":1})");
    ASSERT_TRUE(bad->answered()) << "bad arguments are answered at once";
    EXPECT_EQ(bad->result().error(),
              "invalid args `text` for command `twice`: invalid type: integer `1`, expected a "
              "string");

    auto lost = shell.host().invoke(platform::kMainWindow, "lose", "{}");
    shell.platform.settle();
    ASSERT_TRUE(lost->answered());
    EXPECT_TRUE(lost->answered_on_main());
    EXPECT_EQ(lost->result().error(), "command `lose` ended without an answer");

    auto held = shell.host().invoke(platform::kMainWindow, "keep", "{}");
    shell.platform.settle();
    EXPECT_FALSE(held->answered()) << "a held reply waits";
    (*kept)(app::null_reply());
    kept.reset();
    shell.platform.settle();
    EXPECT_EQ(held->answer_count(), 1);
    EXPECT_EQ(held->result().value(), "null");
}

}  // namespace
}  // namespace gyrolune::runner
