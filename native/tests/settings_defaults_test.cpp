#include <gtest/gtest.h>

#include <set>
#include <string>

#include "recognizer/templates.h"
#include "settings/settings.h"

namespace gyrolune::settings {
namespace {

void collect(const std::vector<DialItem>& items, std::set<std::string>& icons,
             std::set<std::string>& actions) {
    for (const DialItem& item : items) {
        icons.insert(item.icon);
        if (!item.action.empty()) actions.insert(item.action);
        collect(item.items, icons, actions);
    }
}

TEST(SettingsDefaults, DefaultDialShape) {
    const std::vector<DialItem> dial = default_dial_menu();
    ASSERT_EQ(dial.size(), 7u);
    EXPECT_EQ(dial[1].items.size(), 4u);
    EXPECT_EQ(dial[2].items.size(), 5u);
    for (std::size_t i = 0; i < dial.size(); ++i) {
        const bool submenu = i == 1 || i == 2;
        EXPECT_EQ(dial[i].action.empty(), submenu) << dial[i].label;
        EXPECT_EQ(dial[i].items.empty(), !submenu) << dial[i].label;
        for (const DialItem& leaf : dial[i].items) {
            EXPECT_TRUE(leaf.items.empty());
            EXPECT_FALSE(leaf.action.empty());
        }
    }
    std::set<std::string> icons, actions;
    collect(dial, icons, actions);
    EXPECT_EQ(icons,
              (std::set<std::string>{"globe", "folder", "gear", "camera", "music", "note",
                                     "settings", "sun", "moon", "lock", "terminal", "volume"}));
    EXPECT_EQ(actions.size(), 14u);
    EXPECT_EQ(actions.count("sys.volume.down"), 0u);
    EXPECT_EQ(dial[1].items[2], DialItem::leaf("note", "文稿", "folder.documents"));
    EXPECT_EQ(dial[1].items[3], DialItem::leaf("terminal", "终端", "app.terminal"));
    // ASCII plus and hyphen-minus in the brightness and volume labels.
    EXPECT_EQ(dial[2].items[0].label, "\xE4\xBA\xAE\xE5\xBA\xA6+");
    EXPECT_EQ(dial[2].items[1].label, "\xE4\xBA\xAE\xE5\xBA\xA6-");
    EXPECT_EQ(dial[2].items[2].label, "\xE9\x9F\xB3\xE9\x87\x8F+");
}

TEST(SettingsDefaults, EveryCallGivesAnIndependentValue) {
    std::vector<DialItem> a = default_dial_menu();
    const std::vector<DialItem> b = default_dial_menu();
    EXPECT_EQ(a, b);
    a[1].items[0].label = "changed";
    a.pop_back();
    EXPECT_EQ(b, default_dial_menu());

    Settings s = default_settings();
    Settings copy = s.clone();
    copy.dialMenu[2].items.clear();
    copy.gestureBindings["circle"] = "";
    EXPECT_EQ(s, default_settings());
    EXPECT_NE(copy, s);
}

TEST(SettingsDefaults, BindingsHaveElevenEntriesAndThreeBound) {
    const GestureBindings bindings = default_gesture_bindings(recognizer::GESTURE_IDS);
    EXPECT_EQ(bindings.size(), 11u);
    GestureBindings bound;
    for (const auto& [id, action] : bindings) {
        if (!action.empty()) bound.emplace(id, action);
    }
    EXPECT_EQ(bound,
              (GestureBindings{
                  {"circle", "dial.open"}, {"bolt", "folder.home"}, {"caret", "sys.screenshot"}}));
    EXPECT_EQ(default_settings().gestureBindings, bindings);
}

TEST(SettingsDefaults, WholeRecord) {
    const Settings s = default_settings();
    EXPECT_EQ(s.shortcut, "CommandOrControl+Shift+D");
    EXPECT_EQ(s.interactionMode, "point-and-click");
    EXPECT_EQ(s.deadZone, 38);
    EXPECT_EQ(s.dragThreshold, 14);
    EXPECT_TRUE(s.releaseToExecute);
    EXPECT_TRUE(s.gestureEnabled);
    EXPECT_EQ(s.gestureModifier, "control+option");
    EXPECT_EQ(s.dialMenu, default_dial_menu());
    EXPECT_TRUE(s.appDials.empty());
    EXPECT_TRUE(s.customGestures.empty());
    EXPECT_EQ(s.skin, default_skin());
    EXPECT_EQ(default_skin(), "liquid");
    EXPECT_TRUE(s.launchHud);
    EXPECT_TRUE(s.checkUpdates);
    EXPECT_FALSE(s.tutorialCompleted);
}

}  // namespace
}  // namespace gyrolune::settings
