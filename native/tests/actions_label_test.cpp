// Action ids: which texts are actions, and the label each one shows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "actions/action_id.h"
#include "actions/custom_action.h"

namespace gyrolune::actions {
namespace {

std::string repeat(std::string_view unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

struct LabelCase {
    std::string id;
    std::optional<std::string> label;  // none: not an action
};

void expect_labels(std::initializer_list<LabelCase> cases) {
    for (const LabelCase& c : cases) {
        EXPECT_EQ(action_label(c.id, AppForm::bundle), c.label) << testing::PrintToString(c.id);
    }
}

const std::string k200Cjk = repeat("汉", 200);

TEST(ActionLabel, BuiltinsAndApps) {
    expect_labels(
        {LabelCase{"", std::nullopt}, LabelCase{"sys.Lock", std::nullopt},
         LabelCase{"sys.lock", "锁定屏幕"}, LabelCase{"dial.open", "打开转盘"},
         LabelCase{" dial.open", std::nullopt}, LabelCase{"app:/Applications/Safari.app", "Safari"},
         LabelCase{"app:Applications/Safari.app", std::nullopt},
         LabelCase{"app:/Applications/Safari.APP", std::nullopt},
         LabelCase{"app:/Applications/A.B.app", "A.B"},
         // The shortest application id: its only name is the dot-led ".app".
         LabelCase{"app:/.app", ".app"}, LabelCase{"app:.app", std::nullopt},
         LabelCase{"app:/", std::nullopt}, LabelCase{"app:/Applications/Safari.app/", std::nullopt},
         LabelCase{"app:/Apps/Nul\x01.app", std::nullopt},
         LabelCase{std::string("app:/Apps/Nul\0x.app", 19), std::nullopt},
         LabelCase{"app:/Apps/C1\xC2\x85.app", std::nullopt},
         LabelCase{"app:/Apps/Bad\xFF.app", std::nullopt},
         LabelCase{"app:/Apps/日历.app", "日历"}});
}

TEST(ActionLabel, Keys) {
    expect_labels({LabelCase{"keys:command+shift+4", "按 Shift+Super+4"},
                   LabelCase{"keys:shift+command+4", "按 Shift+Super+4"},
                   LabelCase{"keys:control+command+q", "按 Ctrl+Super+Q"},
                   LabelCase{"keys:command+space", "按 Super+空格"},
                   LabelCase{"keys:option+escape", "按 Alt+esc"}, LabelCase{"keys:a", "按 A"},
                   LabelCase{"keys:", std::nullopt}, LabelCase{"keys:command", std::nullopt},
                   LabelCase{"keys:command+command+a", std::nullopt},
                   LabelCase{"Keys:a", std::nullopt}});
}

TEST(ActionLabel, Shortcuts) {
    expect_labels(
        {LabelCase{"shortcuts:Morning", "快捷指令「Morning」"},
         LabelCase{"shortcuts: Morning ", "快捷指令「 Morning 」"},
         LabelCase{"shortcuts:", std::nullopt}, LabelCase{"shortcuts: \t\u3000", std::nullopt},
         LabelCase{"shortcuts:" + k200Cjk, "快捷指令「" + k200Cjk + "」"},
         LabelCase{"shortcuts:" + k200Cjk + "汉", std::nullopt},
         // Blanks count towards the 200 before trimming.
         LabelCase{"shortcuts: " + k200Cjk, std::nullopt},
         LabelCase{"shortcuts:a\nb", std::nullopt}, LabelCase{"shortcuts:a\x7f", std::nullopt},
         LabelCase{"shortcuts:a\xC2\x9F", std::nullopt},
         LabelCase{"shortcuts:a\xC2\xA0"
                   "b",
                   "快捷指令「a\xC2\xA0"
                   "b」"},
         LabelCase{"shortcuts:\xE6\xB1", std::nullopt}});
}

TEST(ActionLabel, Urls) {
    expect_labels(
        {LabelCase{"url:https://www.example.com/path?q=1", "打开 example.com"},
         LabelCase{"url:https://user:pw@www.example.com:8080/x", "打开 example.com:8080"},
         LabelCase{"url:https://a@b@host#frag", "打开 host"},
         LabelCase{"url:https://WWW.example.com", "打开 WWW.example.com"},
         LabelCase{"url:https://www.", "打开 https://www."},
         LabelCase{"url:file:///etc/hosts", "打开 file:///etc/hosts"},
         LabelCase{"url:mailto:someone@example.com", "打开 mailto:someone@example.com"},
         LabelCase{"url:mailto:", std::nullopt}, LabelCase{"url:example.com", std::nullopt},
         LabelCase{"url:://x", std::nullopt}, LabelCase{"url:1http://x", std::nullopt},
         LabelCase{"url:ht_tp://x", std::nullopt}, LabelCase{"url:a+b-c.d:x", "打开 a+b-c.d:x"},
         LabelCase{"url:https://exa mple.com", std::nullopt},
         LabelCase{"url:https://example.com\u3000", std::nullopt},
         LabelCase{"url:https://example.com/\x01", std::nullopt},
         LabelCase{std::string("url:https://example.com/\0evil", 29), std::nullopt},
         LabelCase{"url:https://example.com/\xC2\x80", std::nullopt},
         LabelCase{"url:https://" + repeat("a", 40) + "/", "打开 " + repeat("a", 31) + "…"},
         LabelCase{"url:https://" + repeat("a", 32), "打开 " + repeat("a", 32)},
         LabelCase{"url:https://" + repeat("汉", 33), "打开 " + repeat("汉", 31) + "…"},
         // 2000 bytes is the longest URL.
         LabelCase{"url:x:" + repeat("a", 1998), "打开 x:" + repeat("a", 29) + "…"},
         LabelCase{"url:x:" + repeat("a", 1999), std::nullopt}});
}

TEST(ActionLabel, Paths) {
    expect_labels({LabelCase{"open:/", std::nullopt}, LabelCase{"open:", std::nullopt},
                   LabelCase{"open:Users/x", std::nullopt},
                   LabelCase{"open:/Users/me/Documents/", "打开「Documents」"},
                   LabelCase{"open:/Users/me/report.pdf", "打开「report.pdf」"},
                   LabelCase{"open:/a/..", "打开「/a/..」"}, LabelCase{"open:/a/b/.", "打开「b」"},
                   LabelCase{"open://", "打开「//」"}, LabelCase{"open:/a b/c d", "打开「c d」"},
                   LabelCase{"open:/tmp/\x1b[31m", std::nullopt},
                   LabelCase{"open:/tmp/\xC2\x9B", std::nullopt}});
}

TEST(CustomActionParse, GivesTheVariantWithTheTextAfterThePrefix) {
    using namespace custom_action;
    const std::string url = "url:https://example.com";
    ASSERT_EQ(parse(url), CustomAction(Url{"https://example.com"}));
    // The parts point into the id itself.
    EXPECT_EQ(std::get<Url>(*parse(url)).url.data(), url.data() + 4);
    EXPECT_EQ(parse("shortcuts: a "), CustomAction(Shortcut{" a "}));
    EXPECT_EQ(parse("open:/x"), CustomAction(Open{"/x"}));
    ASSERT_TRUE(parse("keys:shift+command+4"));
    EXPECT_EQ(std::get<Keys>(*parse("keys:shift+command+4")).combo.spec(), "shift+command+4");
    EXPECT_EQ(parse("app:/A.app"), std::nullopt);
    EXPECT_EQ(parse("dial.open"), std::nullopt);
}

TEST(AppPathForm, DesktopEntriesNameTheApplicationsOnLinux) {
    constexpr AppForm linux_form = AppForm::desktop_entry;
    const std::string recorder = "/usr/share/applications/org.example.Recorder.desktop";
    // The entry's own name wins; the file stem stands in only where the namer has none.
    const AppNamer namer = [&](std::string_view path) -> std::optional<std::string> {
        if (path == recorder) return "录音机";
        if (path == "/usr/share/applications/blank.desktop") return "";
        return std::nullopt;
    };
    EXPECT_EQ(action_label("app:" + recorder, linux_form, namer), "录音机");
    EXPECT_EQ(action_label("app:/usr/share/applications/blank.desktop", linux_form, namer),
              "blank");
    EXPECT_EQ(action_label("app:/opt/firefox-esr.desktop", linux_form, namer), "firefox-esr");
    EXPECT_EQ(action_label("app:" + recorder, linux_form), "org.example.Recorder");
    EXPECT_EQ(action_label("app:/.desktop", linux_form, namer), ".desktop");
    // The namer never turns an id that is no action into one.
    EXPECT_EQ(action_label("app:" + recorder + "x", linux_form, namer), std::nullopt);
    EXPECT_EQ(action_label("app:/Applications/Safari.app", linux_form), std::nullopt);
    EXPECT_EQ(action_label("app:/x\x01.desktop", linux_form), std::nullopt);
    EXPECT_TRUE(is_app_path_id("app:/Applications/Safari.app", AppForm::bundle));
    EXPECT_FALSE(is_app_path_id("app:/Applications/Safari.app", linux_form));
}

TEST(AppDisplayName, IsTheFileStemOrTheWholePath) {
    EXPECT_EQ(app_display_name("/Applications/Safari.app"), "Safari");
    EXPECT_EQ(app_display_name("/Applications/A.B.app"), "A.B");
    EXPECT_EQ(app_display_name("/Applications/Utilities/"), "Utilities");
    EXPECT_EQ(app_display_name("/Applications/..app"), ".");
    EXPECT_EQ(app_display_name("/Applications/.."), "/Applications/..");
    EXPECT_EQ(app_display_name("/"), "/");
    EXPECT_EQ(app_display_name("/Apps/Bad\xFF.app"), "Bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace gyrolune::actions
