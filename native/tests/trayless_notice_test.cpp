// The notification a desktop without a tray gets at the start: the keys that summon the dial on
// the session's route, or the toggle command where no key is GyroLune's to name.
#include <gtest/gtest.h>

#include <string>

#include "shell/menus.h"

namespace gyrolune::shell {
namespace {

using platform::ShortcutRoute;

TEST(TraylessNotice, NamesTheKeysThatSummonOnTheSessionsRoute) {
    const std::string head =
        "这个桌面没有系统托盘，看不到 GyroLune 的图标。打开设置：运行 gyrolune --settings。";
    const std::string stored = "CommandOrControl+Shift+D";
    const struct {
        const char* what;
        bool registered;
        ShortcutRoute route;
        std::string trigger;
        std::string summon;
    } cases[] = {
        {"X11, taken", true, ShortcutRoute::grab, "", "召唤转盘：按 Super+Shift+D。"},
        {"X11, held by another", false, ShortcutRoute::grab, "",
         "召唤转盘：运行 gyrolune --toggle-dial。"},
        {"XWayland", true, ShortcutRoute::xwayland, "",
         "召唤转盘：按 Super+Shift+D（只在 X11 窗口有焦点时有效），或运行 gyrolune "
         "--toggle-dial。"},
        // The desktop's chosen key, not the stored one; none named before it said which.
        {"portal, bound", true, ShortcutRoute::portal, "Meta+Alt+G", "召唤转盘：按 Meta+Alt+G。"},
        {"portal, no key yet", true, ShortcutRoute::portal, "",
         "召唤转盘：按桌面为 GyroLune 设定的快捷键，或运行 gyrolune --toggle-dial。"},
        {"the desktop binds the command", false, ShortcutRoute::command, "",
         "召唤转盘：运行 gyrolune --toggle-dial。"},
        {"the command, a stale registration", true, ShortcutRoute::command, "Meta+Alt+G",
         "召唤转盘：运行 gyrolune --toggle-dial。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trayless_body(stored, c.registered, c.route, c.trigger), head + c.summon);
    }
}

}  // namespace
}  // namespace gyrolune::shell
