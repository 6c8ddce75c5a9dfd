// Which dial the page draws: the first per-app dial of the application in front (ASCII case
// ignored), else the default dial, written in the compact form.
#include <gtest/gtest.h>

#include "settings/write.h"
#include "support/surfaces_app.h"
#include "surfaces/summon.h"

namespace gyrolune::surfaces {
namespace {

using settings::AppDial;
using settings::DialItem;
using testing::SurfacesApp;

const std::vector<DialItem> kTerminalMenu = {DialItem::leaf("terminal", "终端", "app.terminal")};
const std::vector<DialItem> kSecondMenu = {DialItem::leaf("music", "音乐", "app.music")};
const std::vector<DialItem> kAccentMenu = {DialItem::leaf("note", "备忘录", "app.notes")};
const std::vector<DialItem> kDefaultMenu = {
    DialItem::leaf("home", "个人文件夹", "folder.home"),
    DialItem::submenu("sys", "系统", {DialItem::leaf("lock", "锁定屏幕", "sys.lock")})};

std::string expected(const char* name_json, const std::vector<DialItem>& menu) {
    return std::string(R"({"appName":)") + name_json + R"(,"menu":)" +
           settings::serialize_dial_items(menu) + "}";
}

TEST(ActiveDial, MatchesThePerAppDialByBundleIdIgnoringAsciiCaseOnly) {
    struct Case {
        std::optional<std::string> context;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"com.apple.Terminal", expected(R"("终端转盘")", kTerminalMenu)},
        {"COM.APPLE.TERMINAL",
         expected(R"("终端转盘")", kTerminalMenu)},  // the first of two that differ in case
        {"org.Émile.notes", expected(R"("重音")", kAccentMenu)},
        {"org.émile.notes", expected("null", kDefaultMenu)},  // É and é are not ASCII letters
        {"com.apple.Terminal2", expected("null", kDefaultMenu)},
        {"com.apple.Termina", expected("null", kDefaultMenu)},
        {"", expected("null", kDefaultMenu)},
        {std::nullopt, expected("null", kDefaultMenu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context.value_or("<none>"));
        SurfacesApp t;
        {
            auto s = t.state.settings.lock();
            s->dialMenu = kDefaultMenu;
            s->appDials = {AppDial{"com.apple.Terminal", "终端转盘", kTerminalMenu},
                           AppDial{"com.apple.terminal", "second", kSecondMenu},
                           AppDial{"org.Émile.notes", "重音", kAccentMenu}};
        }
        t.state.dial_context.set(c.context);
        EXPECT_EQ(active_dial(t.state.settings, t.state.dial_context), c.reply);
        auto reply = t.call("active_dial");
        ASSERT_TRUE(reply.ok());
        EXPECT_EQ(reply.value(), c.reply);
    }
}

TEST(ActiveDial, AnswersTheSettingsOfTheMomentAndTheContextOfTheLatestSummon) {
    SurfacesApp t;
    t.system.front_fake.front = "com.apple.Terminal";
    {
        auto s = t.state.settings.lock();
        s->appDials = {AppDial{"com.apple.Terminal", "终端转盘", kTerminalMenu}};
    }
    ASSERT_TRUE(t.call("show_surface", R"({"surface":"dial"})").ok());
    EXPECT_EQ(t.call("active_dial").value(), expected(R"("终端转盘")", kTerminalMenu));

    t.system.front_fake.front = "org.example.Other";
    ASSERT_TRUE(t.call("show_surface", R"({"surface":"dial"})").ok());
    const std::string default_menu =
        settings::serialize_dial_items(t.state.settings.get().dialMenu);
    EXPECT_EQ(t.call("active_dial").value(), R"({"appName":null,"menu":)" + default_menu + "}");
}

}  // namespace
}  // namespace gyrolune::surfaces
