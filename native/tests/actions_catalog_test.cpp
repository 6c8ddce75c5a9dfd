// The built-in actions and the catalogue that list_actions answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actions/action_id.h"
#include "actions/catalog.h"

namespace gyrolune::actions {
namespace {

// The catalogue order the page's pickers show, with each row's label and heading.
const std::vector<ActionInfo> kExpectedBuiltins = {
    {"dial.open", "打开转盘", "GyroLune"},
    {"dial.settings", "打开设置", "GyroLune"},
    {"app.browser", "默认浏览器", "应用"},
    {"app.music", "音乐", "应用"},
    {"app.notes", "备忘录", "应用"},
    {"app.terminal", "终端", "应用"},
    {"folder.home", "个人文件夹", "文件"},
    {"folder.desktop", "桌面", "文件"},
    {"folder.downloads", "下载", "文件"},
    {"folder.documents", "文稿", "文件"},
    {"sys.screenshot", "截图选区", "系统"},
    {"sys.brightness.up", "调高亮度", "系统"},
    {"sys.brightness.down", "调低亮度", "系统"},
    {"sys.volume.up", "调高音量", "系统"},
    {"sys.volume.down", "调低音量", "系统"},
    {"sys.mute", "切换静音", "系统"},
    {"sys.lock", "锁定屏幕", "系统"},
};

TEST(ActionCatalog, WithoutApplicationsIsExactlyTheBuiltinRowsInOrder) {
    EXPECT_EQ(build_action_catalog({}), kExpectedBuiltins);
}

TEST(ActionCatalog, InstalledApplicationsFollowTheBuiltinsInTheirOwnOrder) {
    std::vector<ActionInfo> apps = {installed_app_info("/Applications/Zebra.app", "Zebra"),
                                    installed_app_info("/Applications/zoo.app", "zoo")};
    const auto catalog = build_action_catalog(apps);
    ASSERT_EQ(catalog.size(), kExpectedBuiltins.size() + 2);
    EXPECT_EQ(catalog[17], (ActionInfo{"app:/Applications/Zebra.app", "Zebra", "已安装应用"}));
    EXPECT_EQ(catalog[18], (ActionInfo{"app:/Applications/zoo.app", "zoo", "已安装应用"}));
}

TEST(ActionCatalog, EveryBuiltinIsLabelledByItsRowAndNoIdRepeats) {
    std::set<std::string_view> seen;
    for (const BuiltinAction& row : builtin_actions()) {
        EXPECT_TRUE(seen.insert(row.id).second) << row.id;
        EXPECT_EQ(action_label(row.id, AppForm::bundle), std::string(row.label)) << row.id;
        // No built-in id can be mistaken for a prefixed form.
        EXPECT_EQ(row.id.find(':'), std::string_view::npos) << row.id;
    }
    EXPECT_EQ(find_builtin_action("sys.Mute"), nullptr);
}

}  // namespace
}  // namespace gyrolune::actions
