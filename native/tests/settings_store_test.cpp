// The update transaction on the fake platform: the patch, settings::validation, the write, the
// modifier, the recogniser, the stored value and the event (the summon shortcut's part:
// settings_store_shortcut_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognizer/active.h"
#include "recognizer/gestures.h"
#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

using testing::SettingsStoreTest;

TEST_F(SettingsStoreTest, ValidationRefusalTouchesNothing) {
    start_with(settings::default_settings(), false);
    ASSERT_TRUE(persist_settings(shell.handle, stored()).ok());
    const std::string file_before = read(file());
    const auto recogniser_before = recognizer::active();

    Result<settings::Settings> r = update(R"({"shortcut":"Control+Option+K","deadZone":81,
                                   "customGestures":[{"id":"custom-a","name":"甲","samples":[[[0,0],[9,9]]]}]})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "死区必须在 24–80 px 之间");
    EXPECT_TRUE(service().calls().empty());
    EXPECT_FALSE(flag());
    EXPECT_EQ(stored(), settings::default_settings());
    EXPECT_EQ(read(file()), file_before);
    EXPECT_TRUE(settings_events().empty());
    EXPECT_EQ(recognizer::active(), recogniser_before);
}

TEST_F(SettingsStoreTest, BindingsAreMergedAndOnlyACustomGestureListPrunes) {
    settings::Settings start = settings::default_settings();
    start.customGestures = {{"custom-a", "甲", {{{0, 0}, {10, 10}}}},
                            {"custom-b", "乙", {{{0, 0}, {5, 9}}}}};
    start.gestureBindings["custom-a"] = "sys.lock";
    start.gestureBindings["custom-b"] = "sys.mute";
    start_with(start, true);

    // Merge: one binding changes, every other binding and key stays.
    Result<settings::Settings> merged = update(R"({"gestureBindings":{"v":"sys.lock"}})");
    ASSERT_TRUE(merged.ok()) << merged.error();
    settings::Settings expected = start;
    expected.gestureBindings["v"] = "sys.lock";
    EXPECT_EQ(*merged, expected);

    // Without customGestures no binding is removed; an unknown custom id is refused.
    Result<settings::Settings> unknown = update(R"({"gestureBindings":{"custom-z":"sys.lock"}})");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error(), "未知手势：custom-z");

    // Bindings are merged before the new gesture list prunes: a binding of a gesture the same patch
    // keeps survives, one of a gesture it drops goes, and so does one the patch itself brought.
    Result<settings::Settings> pruned = update(R"({
        "gestureBindings": {"custom-b": "sys.volume.up", "custom-z": "sys.lock"},
        "customGestures": [{"id": "custom-b", "name": "乙", "samples": [[[0, 0], [5, 9]]]}]})");
    ASSERT_TRUE(pruned.ok()) << pruned.error();
    EXPECT_EQ(pruned->gestureBindings.count("custom-a"), 0u);
    EXPECT_EQ(pruned->gestureBindings.count("custom-z"), 0u);
    EXPECT_EQ(pruned->gestureBindings.at("custom-b"), "sys.volume.up");

    // An empty list removes every custom binding and keeps the eleven built-in ones.
    Result<settings::Settings> emptied = update(R"({"customGestures":[]})");
    ASSERT_TRUE(emptied.ok()) << emptied.error();
    settings::GestureBindings builtins = expected.gestureBindings;
    builtins.erase("custom-a");
    builtins.erase("custom-b");
    EXPECT_EQ(emptied->gestureBindings, builtins);
    EXPECT_EQ(emptied->gestureBindings.size(), 11u);
    EXPECT_EQ(stored(), *emptied);
}

TEST_F(SettingsStoreTest, PatchKeysReplaceWholeValues) {
    settings::Settings start = settings::default_settings();
    start.appDials = {{"org.example.Editor", "编辑器", settings::default_dial_menu()}};
    start_with(start, true);
    Result<settings::Settings> r =
        update(R"({"appDials":[],"dialMenu":[["globe","网"],["lock","锁","sys.lock"]],
                                   "deadZone":24,"releaseToExecute":false,"tutorialCompleted":true})");
    ASSERT_TRUE(r.ok()) << r.error();
    settings::Settings expected = start;
    expected.appDials.clear();
    expected.dialMenu = {settings::DialItem::leaf("globe", "网", ""),
                         settings::DialItem::leaf("lock", "锁", "sys.lock")};
    expected.deadZone = 24;
    expected.releaseToExecute = false;
    expected.tutorialCompleted = true;
    EXPECT_EQ(*r, expected);
}

TEST_F(SettingsStoreTest, RecogniserIsRebuiltOnlyWhenTheCustomGesturesChange) {
    settings::Settings start = settings::default_settings();
    start.customGestures = {{"custom-a", "甲", {{{0, 0}, {10, 10}, {20, 0}}}}};
    start_with(start, true);
    recognizer::install(recognizer::custom_shapes_from_gestures(start.customGestures));
    const auto installed = recognizer::active();

    ASSERT_TRUE(update(R"({"skin":"arena"})").ok());
    EXPECT_EQ(recognizer::active(), installed) << "a skin change rebuilt the recogniser";
    EXPECT_TRUE(service().calls().empty()) << "a skin change touched the registered shortcut";

    ASSERT_TRUE(
        update(
            R"({"customGestures":[{"id":"custom-a","name":"甲","samples":[[[0,0],[10,10],[20,0]]]}]})")
            .ok());
    EXPECT_EQ(recognizer::active(), installed) << "an equal gesture list rebuilt the recogniser";

    ASSERT_TRUE(
        update(
            R"({"customGestures":[{"id":"custom-a","name":"甲","samples":[[[0,0],[10,10],[20,1]]]}]})")
            .ok());
    const auto rebuilt = recognizer::active();
    EXPECT_NE(rebuilt, installed);
    ASSERT_EQ(rebuilt->custom_shapes().size(), 1u);
    EXPECT_EQ(rebuilt->custom_shapes()[0].samples[0].back().y, 1.0);

    // A refused patch leaves the recogniser alone even when its gestures differ.
    ASSERT_FALSE(update(R"({"skin":"x","customGestures":[]})").ok());
    EXPECT_EQ(recognizer::active(), rebuilt);
    recognizer::install({});
}

TEST_F(SettingsStoreTest, ModifierFollowsEveryAcceptedValue) {
    start_with(settings::default_settings(), true);
    struct Row {
        const char* setting;
        std::uint8_t expected;
    };
    for (const Row& r : std::vector<Row>{{"option+shift", 1},
                                         {"control+shift", 2},
                                         {"command+option", 3},
                                         {"control+option", 0}}) {
        ASSERT_TRUE(update(std::string(R"({"gestureModifier":")") + r.setting + "\"}").ok())
            << r.setting;
        EXPECT_EQ(gesture::MODIFIER.load(), r.expected) << r.setting;
    }
    EXPECT_EQ(gesture::modifier_from_setting("Command+Option"), gesture::kModifierControlOption);
}

TEST_F(SettingsStoreTest, CommandsAnswerInTheCompactForm) {
    start_with(settings::default_settings(), true);
    Result<std::string> updated =
        shell.call("update_settings", R"({"patch":{"skin":"liquid-ring"}})");
    ASSERT_TRUE(updated.ok()) << updated.error();
    EXPECT_EQ(*updated, settings::serialize(stored()));
    EXPECT_EQ(stored().skin, "liquid-ring");

    Result<std::string> current = shell.call("get_settings", "{}", platform::kSettingsWindow);
    ASSERT_TRUE(current.ok()) << current.error();
    EXPECT_EQ(*current, *updated);

    Result<std::string> refused = shell.call("update_settings", R"({"patch":{"skin":"glass"}})");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "未知皮肤：glass");

    // A patch the reader refuses never reaches the transaction.
    host().clear_records();
    Result<std::string> bad = shell.call("update_settings", R"({"patch":{"deadZone":30.5}})");
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().starts_with("invalid args `patch` for command `update_settings`: "))
        << bad.error();
    Result<std::string> missing = shell.call("update_settings", "{}");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().starts_with("invalid args `patch` for command `update_settings`: "))
        << missing.error();
    EXPECT_TRUE(settings_events().empty());
    EXPECT_EQ(stored().skin, "liquid-ring");
}

}  // namespace
}  // namespace gyrolune::settings_store
