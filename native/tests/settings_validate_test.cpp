#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "settings/defaults.h"
#include "settings/validate.h"

namespace gyrolune::settings {
namespace {

// "ok", or the message of the first broken rule.
std::string verdict(const Settings& s, actions::AppForm form = actions::AppForm::bundle) {
    Status r = validate_settings(s, form);
    return r.ok() ? "ok" : r.error();
}

std::string ring_verdict(const std::vector<DialItem>& items, int depth = 0) {
    Status r = validate_dial_menu(items, depth, actions::AppForm::bundle);
    return r.ok() ? "ok" : r.error();
}

DialItem leaf(std::string label, std::string action = "sys.lock", std::string icon = "lock") {
    return DialItem::leaf(std::move(icon), std::move(label), std::move(action));
}

std::vector<DialItem> ring(std::size_t n) {
    std::vector<DialItem> items;
    for (std::size_t i = 0; i < n; ++i) items.push_back(leaf("项" + std::to_string(i)));
    return items;
}

Stroke points(std::size_t n) {
    Stroke s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back({static_cast<double>(i), static_cast<double>(i % 7)});
    return s;
}

CustomGesture gesture(std::string id, std::string name,
                      Samples samples = {points(20), points(20), points(20)}) {
    return CustomGesture{std::move(id), std::move(name), std::move(samples)};
}

AppDial app_dial(std::string bundle_id, std::string name) {
    return AppDial{std::move(bundle_id), std::move(name), ring(3)};
}

using Change = std::function<void(Settings&)>;

struct Case {
    const char* what;
    Change change;
    std::string expected;
};

void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Settings s = default_settings();
        c.change(s);
        EXPECT_EQ(verdict(s), c.expected) << c.what;
    }
}

TEST(SettingsValidate, DefaultsPass) {
    EXPECT_EQ(verdict(default_settings()), "ok");
}

TEST(SettingsValidate, DistanceBoundariesAreInclusive) {
    const std::string dead = "死区必须在 24–80 px 之间";
    const std::string drag = "拖拽阈值必须在 6–40 px 之间";
    struct Row {
        std::uint16_t value;
        std::string expected;
    };
    for (const Row& r : std::vector<Row>{
             {0, dead}, {23, dead}, {24, "ok"}, {80, "ok"}, {81, dead}, {65535, dead}}) {
        Settings s = default_settings();
        s.deadZone = r.value;
        EXPECT_EQ(verdict(s), r.expected) << "deadZone " << r.value;
    }
    for (const Row& r : std::vector<Row>{{5, drag}, {6, "ok"}, {40, "ok"}, {41, drag}}) {
        Settings s = default_settings();
        s.dragThreshold = r.value;
        EXPECT_EQ(verdict(s), r.expected) << "dragThreshold " << r.value;
    }
    // The dash of the ranges is U+2013, not a hyphen.
    EXPECT_NE(dead.find("\xE2\x80\x93"), std::string::npos);
}

TEST(SettingsValidate, TextChoicesAreExactAndTheShortcutMessageIsPassedOn) {
    check_cases({
        {"shortcut modifier", [](Settings& s) { s.shortcut = "Ctrl+D"; }, "不支持的修饰键：Ctrl"},
        {"shortcut without modifier", [](Settings& s) { s.shortcut = "D"; },
         "快捷键必须包含至少一个修饰键"},
        {"mode case", [](Settings& s) { s.interactionMode = "Marking"; }, "未知交互模式"},
        {"each mode", [](Settings& s) { s.interactionMode = "turbo"; }, "ok"},
        {"modifier case", [](Settings& s) { s.gestureModifier = "Control+Option"; },
         "未知手势修饰键组合"},
        {"modifier order", [](Settings& s) { s.gestureModifier = "option+control"; },
         "未知手势修饰键组合"},
        {"each modifier", [](Settings& s) { s.gestureModifier = "command+option"; }, "ok"},
        {"skin", [](Settings& s) { s.skin = "glass"; }, "未知皮肤：glass"},
        {"empty skin", [](Settings& s) { s.skin = ""; }, "未知皮肤："},
        {"each skin", [](Settings& s) { s.skin = "liquid-arc"; }, "ok"},
    });
}

TEST(SettingsValidate, OnlyTheFirstBrokenRuleIsReported) {
    check_cases({
        {"mode before skin",
         [](Settings& s) {
             s.interactionMode = "x";
             s.skin = "x";
         },
         "未知交互模式"},
        {"shortcut before mode",
         [](Settings& s) {
             s.shortcut = "Shift+A";
             s.interactionMode = "x";
         },
         "只按 Shift 加一个键会和打字冲突，再加一个 Super、Ctrl 或 Alt"},
        {"dead zone before drag threshold",
         [](Settings& s) {
             s.deadZone = 10;
             s.dragThreshold = 1;
         },
         "死区必须在 24–80 px 之间"},
        {"drag threshold before modifier",
         [](Settings& s) {
             s.dragThreshold = 1;
             s.gestureModifier = "x";
         },
         "拖拽阈值必须在 6–40 px 之间"},
        {"modifier before dial",
         [](Settings& s) {
             s.gestureModifier = "x";
             s.dialMenu = ring(1);
         },
         "未知手势修饰键组合"},
        {"dial before app dials",
         [](Settings& s) {
             s.dialMenu = ring(1);
             s.appDials = {app_dial("", "A")};
         },
         "转盘每一圈需要 2–10 项，现在是 1"},
        {"app dials before skin",
         [](Settings& s) {
             s.appDials = {app_dial(" ", "A")};
             s.skin = "x";
         },
         "专属转盘缺少应用标识"},
        {"skin before custom gestures",
         [](Settings& s) {
             s.skin = "x";
             s.customGestures = {gesture("bad", "名")};
         },
         "未知皮肤：x"},
        {"custom gestures before bindings",
         [](Settings& s) {
             s.customGestures = {gesture("custom-a", "")};
             s.gestureBindings["nope"] = "";
         },
         "自定义手势需要名字"},
        {"21 app dials before any entry",
         [](Settings& s) { s.appDials.assign(21, app_dial("", "")); }, "专属转盘最多 20 个"},
        {"20 app dials pass",
         [](Settings& s) {
             for (int i = 0; i < 20; ++i)
                 s.appDials.push_back(app_dial("org.example.A" + std::to_string(i), "A"));
         },
         "ok"},
        {"11 custom gestures before any entry",
         [](Settings& s) { s.customGestures.assign(11, gesture("", "")); }, "自定义手势最多 10 个"},
    });
}

TEST(SettingsValidate, RingSizes) {
    const std::string two_to_ten = "转盘每一圈需要 2–10 项，现在是 ";
    EXPECT_EQ(ring_verdict(ring(0)), two_to_ten + "0");
    EXPECT_EQ(ring_verdict(ring(1)), two_to_ten + "1");
    EXPECT_EQ(ring_verdict(ring(2)), "ok");
    EXPECT_EQ(ring_verdict(ring(10)), "ok");
    EXPECT_EQ(ring_verdict(ring(11)), two_to_ten + "11");

    // A submenu's ring is measured by the nested call, with the same message.
    std::vector<DialItem> root = ring(3);
    root[1] = DialItem::submenu("folder", "文件", ring(1));
    EXPECT_EQ(ring_verdict(root), two_to_ten + "1");
    root[1] = DialItem::submenu("folder", "文件", ring(11));
    EXPECT_EQ(ring_verdict(root), two_to_ten + "11");
}

TEST(SettingsValidate, SubmenusAreOneLevelDeepAndExaminedDepthFirst) {
    std::vector<DialItem> sub = ring(2);
    sub[0] = DialItem::submenu("folder", "更多", ring(2));
    std::vector<DialItem> root = ring(3);
    root[0] = DialItem::submenu("folder", "文件", sub);
    EXPECT_EQ(ring_verdict(root), "子菜单只支持一层");
    EXPECT_EQ(ring_verdict(sub, 1), "子菜单只支持一层");

    // The submenu is finished before the parent's later siblings are looked at.
    std::vector<DialItem> order = ring(3);
    std::vector<DialItem> bad_sub = ring(2);
    bad_sub[1].icon = "sub-icon";
    order[0] = DialItem::submenu("folder", "文件", bad_sub);
    order[2].icon = "sibling-icon";
    EXPECT_EQ(ring_verdict(order), "未知图标：sub-icon");

    // A submenu item's own action is never examined; a leaf's is.
    std::vector<DialItem> actions = ring(3);
    actions[0] = DialItem::submenu("folder", "文件", ring(2));
    actions[0].action = "no.such.action";
    EXPECT_EQ(ring_verdict(actions), "ok");
    actions[1].action = "no.such.action";
    EXPECT_EQ(ring_verdict(actions), "未知动作：no.such.action");
    actions[1].action = "";
    EXPECT_EQ(ring_verdict(actions), "ok");
}

TEST(SettingsValidate, LabelsAreCountedInCharactersBeforeTrimming) {
    struct Row {
        const char* what;
        std::string label;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"six Chinese characters", "一二三四五六", "ok"},
        {"seven characters", "一二三四五六七",
         "「一二三四五六七」太长了，转盘上放不下（最多 6 个字）"},
        {"six plus a leading space", " 一二三四五六",
         "「 一二三四五六」太长了，转盘上放不下（最多 6 个字）"},
        // 24 bytes, 12 UTF-16 units, 6 scalar values.
        {"six emoji", "😀😁😂🤣😃😄", "ok"},
        {"seven emoji", "😀😁😂🤣😃😄😅",
         "「😀😁😂🤣😃😄😅」太长了，转盘上放不下（最多 6 个字）"},
        {"only spaces", "   ", "转盘项需要名称"},
        {"empty", "", "转盘项需要名称"},
        {"ideographic space and tab", "\u3000\t", "转盘项需要名称"},
        {"no-break space", "\u00A0", "转盘项需要名称"},
        // A zero-width space is no White_Space character.
        {"zero-width space", "\u200B", "ok"},
    };
    for (const Row& r : rows) {
        std::vector<DialItem> items = ring(2);
        items[1].label = r.label;
        EXPECT_EQ(ring_verdict(items), r.expected) << r.what;
    }
}

TEST(SettingsValidate, IconsAreTheTwelveNames) {
    for (std::string_view icon : kIconNames) {
        std::vector<DialItem> items = ring(2);
        items[0].icon = std::string(icon);
        EXPECT_EQ(ring_verdict(items), "ok") << icon;
    }
    std::vector<DialItem> items = ring(2);
    items[0].icon = "Globe";
    EXPECT_EQ(ring_verdict(items), "未知图标：Globe");
}

TEST(SettingsValidate, AppDials) {
    check_cases({
        {"ASCII case duplicate names the second dial",
         [](Settings& s) {
             s.appDials = {app_dial("com.Apple.Safari", "浏览器"),
                           app_dial("COM.apple.safari", "第二个")};
         },
         "「第二个」已经有专属转盘了"},
        {"trailing space makes a different id",
         [](Settings& s) {
             s.appDials = {app_dial("com.apple.Safari", "A"), app_dial("com.apple.Safari ", "B")};
         },
         "ok"},
        {"non-ASCII letters are not folded",
         [](Settings& s) {
             s.appDials = {app_dial("org.Éditeur", "A"), app_dial("org.éditeur", "B")};
         },
         "ok"},
        {"blank bundle id", [](Settings& s) { s.appDials = {app_dial(" \u3000", "A")}; },
         "专属转盘缺少应用标识"},
        {"name is not checked", [](Settings& s) { s.appDials = {app_dial("org.example.A", "")}; },
         "ok"},
        {"menu message is prefixed with the dial's name",
         [](Settings& s) {
             s.appDials = {app_dial("org.example.Editor", " 编辑器 ")};
             s.appDials[0].menu[2].label = " ";
         },
         " 编辑器 ：转盘项需要名称"},
        {"menu ring size",
         [](Settings& s) {
             s.appDials = {app_dial("org.example.Editor", "编辑器")};
             s.appDials[0].menu = ring(1);
         },
         "编辑器：转盘每一圈需要 2–10 项，现在是 1"},
    });
}

TEST(SettingsValidate, CustomGestureIds) {
    struct Row {
        std::string id;
        bool ok;
    };
    for (const Row& r : std::vector<Row>{{"custom-", false},
                                         {"custom-_a", false},
                                         {"Custom-a", false},
                                         {"custom-a-b", false},
                                         {"custom-é", false},
                                         {"custom", false},
                                         {"", false},
                                         {"custom-aZ09", true},
                                         {"custom-1", true}}) {
        Settings s = default_settings();
        s.customGestures = {gesture(r.id, "之")};
        EXPECT_EQ(verdict(s), r.ok ? "ok" : "自定义手势标识不合法：" + r.id) << r.id;
    }
}

TEST(SettingsValidate, CustomGestureNamesAreTrimmedForLengthAndComparison) {
    check_cases({
        {"blank name", [](Settings& s) { s.customGestures = {gesture("custom-a", " \t")}; },
         "自定义手势需要名字"},
        {"seven characters",
         [](Settings& s) { s.customGestures = {gesture("custom-a", " 一二三四五六七 ")}; },
         "「一二三四五六七」太长了（最多 6 个字）"},
        {"six characters with surrounding spaces",
         [](Settings& s) { s.customGestures = {gesture("custom-a", "  一二三四五六  ")}; }, "ok"},
        {"names equal after trimming",
         [](Settings& s) {
             s.customGestures = {gesture("custom-a", "之字"), gesture("custom-b", " 之字\u3000")};
         },
         "已经有叫「之字」的手势了"},
        {"names differing in case are different",
         [](Settings& s) {
             s.customGestures = {gesture("custom-a", "Zig"), gesture("custom-b", "zig")};
         },
         "ok"},
        {"same id, different names: the second name is reported",
         [](Settings& s) {
             s.customGestures = {gesture("custom-a", "一"), gesture("custom-a", " 二 ")};
         },
         "已经有叫「二」的手势了"},
    });
}

TEST(SettingsValidate, CustomGestureSamples) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        Samples samples;
        bool ok;
    };
    Stroke with_nan = points(5);
    with_nan[3].y = nan;
    Stroke with_inf = points(5);
    with_inf[0].x = -inf;
    const std::vector<Row> rows = {
        {"no samples", {}, false},
        {"one point", {points(20), points(1)}, false},
        {"257 points", {points(257)}, false},
        {"two points", {points(2)}, true},
        {"256 points", {points(256)}, true},
        {"many samples", Samples(12, points(3)), true},
        {"a NaN coordinate", {points(4), with_nan}, false},
        {"an infinite coordinate", {with_inf}, false},
    };
    for (const Row& r : rows) {
        Settings s = default_settings();
        s.customGestures = {gesture("custom-a", " 闪电 ", r.samples)};
        EXPECT_EQ(verdict(s), r.ok ? "ok" : "「闪电」的轨迹数据损坏，请重新录制") << r.what;
    }
}

TEST(SettingsValidate, BindingsAreCheckedInByteOrderOfTheirKeys) {
    check_cases({
        {"unknown custom id", [](Settings& s) { s.gestureBindings["custom-x"] = "sys.lock"; },
         "未知手势：custom-x"},
        {"known custom id",
         [](Settings& s) {
             s.customGestures = {gesture("custom-x", "叉")};
             s.gestureBindings["custom-x"] = "sys.lock";
         },
         "ok"},
        {"built-in unbound", [](Settings& s) { s.gestureBindings["v"] = ""; }, "ok"},
        {"unknown action", [](Settings& s) { s.gestureBindings["v"] = "sys.nothing"; },
         "未知动作：sys.nothing"},
        {"built-in ids are case-sensitive", [](Settings& s) { s.gestureBindings["Circle"] = ""; },
         "未知手势：Circle"},
        // Upper-case letters sort before lower-case ones in byte order.
        {"two bad keys: the first in byte order",
         [](Settings& s) {
             s.gestureBindings["custom-b"] = "";
             s.gestureBindings["Zeta"] = "";
         },
         "未知手势：Zeta"},
        {"an earlier key's bad action wins over a later unknown key",
         [](Settings& s) {
             s.gestureBindings["bolt"] = "sys.nothing";
             s.gestureBindings["custom-z"] = "";
         },
         "未知动作：sys.nothing"},
    });
}

TEST(SettingsValidate, ApplicationIdsAreReadInThePlatformsForm) {
    const std::string entry = "app:/usr/share/applications/org.gnome.Calculator.desktop";
    const std::string bundle = "app:/Applications/Calculator.app";
    Settings bound = default_settings();
    bound.gestureBindings["v"] = entry;
    Settings dialled = default_settings();
    dialled.dialMenu[0] = leaf("计算器", bundle);
    EXPECT_EQ(verdict(bound, actions::AppForm::desktop_entry), "ok");
    EXPECT_EQ(verdict(bound, actions::AppForm::bundle), "未知动作：" + entry);
    EXPECT_EQ(verdict(dialled, actions::AppForm::bundle), "ok");
    EXPECT_EQ(verdict(dialled, actions::AppForm::desktop_entry), "未知动作：" + bundle);
}

}  // namespace
}  // namespace gyrolune::settings
