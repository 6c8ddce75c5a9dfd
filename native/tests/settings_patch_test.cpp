#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "settings/settings.h"

namespace gyrolune::settings {
namespace {

// The patch reader sees the argument as the command layer parsed it.
Result<SettingsPatch> patch_of(const std::string& text) {
    Result<json::Value> v = json::parse(text);
    if (!v.ok()) return fail("test fixture is not JSON: " + v.error());
    return read_patch(*v);
}

std::string error_of(const std::string& text) {
    Result<SettingsPatch> r = patch_of(text);
    return r.ok() ? std::string("<accepted>") : r.error();
}

std::string nulls(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += i ? ",null" : "null";
    return s + "]";
}

TEST(SettingsPatchReader, AbsentAndNullKeysKeepTheValue) {
    for (const char* text :
         {"{}", R"({"skin":null})", R"({"unknown":5,"dialMenu":null,"launchHud":null})"}) {
        Result<SettingsPatch> r = patch_of(text);
        ASSERT_TRUE(r.ok()) << text << ": " << r.error();
        EXPECT_TRUE(r->empty()) << text;
    }
    Result<SettingsPatch> lists =
        patch_of(R"({"appDials":[],"customGestures":[],"gestureBindings":{}})");
    ASSERT_TRUE(lists.ok()) << lists.error();
    EXPECT_EQ(lists->appDials, std::vector<AppDial>{});
    EXPECT_EQ(lists->customGestures, std::vector<CustomGesture>{});
    EXPECT_EQ(lists->gestureBindings, GestureBindings{});
    EXPECT_FALSE(lists->dialMenu.has_value());
}

TEST(SettingsPatchReader, PresentKeysAreReadByTheirTypes) {
    Result<SettingsPatch> r = patch_of(R"({
        "deadZone": 30, "releaseToExecute": false, "skin": "glass",
        "gestureBindings": {"circle": "sys.lock", "custom-1": ""},
        "dialMenu": [["globe", "浏览器", "app.browser"], {"icon": "gear", "label": "系统", "items": [["sun", "亮"]]}],
        "appDials": [{"bundleId": "org.example.Editor", "name": "Editor", "menu": []}],
        "customGestures": [{"id": "custom-1", "name": "Z", "samples": [[[0, 0], [12, 3.5]]]}]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    SettingsPatch expected;
    expected.deadZone = 30;
    expected.releaseToExecute = false;
    expected.skin = "glass";
    expected.gestureBindings = GestureBindings{{"circle", "sys.lock"}, {"custom-1", ""}};
    expected.dialMenu = std::vector<DialItem>{
        DialItem::leaf("globe", "浏览器", "app.browser"),
        DialItem::submenu("gear", "系统", {DialItem::leaf("sun", "亮", "")}),
    };
    expected.appDials = std::vector<AppDial>{{"org.example.Editor", "Editor", {}}};
    expected.customGestures = std::vector<CustomGesture>{{"custom-1", "Z", {{{0, 0}, {12, 3.5}}}}};
    EXPECT_EQ(*r, expected);
}

TEST(SettingsPatchReader, ArrayForm) {
    Result<SettingsPatch> empty = patch_of(nulls(15));
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_TRUE(empty->empty());

    Result<SettingsPatch> full = patch_of(
        R"(["Alt+Space","marking",40,10,false,false,"option+shift",{"c":"sys.mute"},[],[],[],"glass",false,false,true])");
    ASSERT_TRUE(full.ok()) << full.error();
    EXPECT_EQ(full->shortcut, "Alt+Space");
    EXPECT_EQ(full->interactionMode, "marking");
    EXPECT_EQ(full->deadZone, 40);
    EXPECT_EQ(full->dragThreshold, 10);
    EXPECT_EQ(full->gestureModifier, "option+shift");
    EXPECT_EQ(full->gestureBindings, (GestureBindings{{"c", "sys.mute"}}));
    EXPECT_EQ(full->dialMenu, std::vector<DialItem>{});
    EXPECT_EQ(full->skin, "glass");
    EXPECT_EQ(full->tutorialCompleted, true);

    EXPECT_EQ(error_of(nulls(14)),
              "invalid length 14, expected struct SettingsPatch with 15 elements");
    EXPECT_EQ(error_of(nulls(0)),
              "invalid length 0, expected struct SettingsPatch with 15 elements");
    EXPECT_EQ(error_of(nulls(16)), "invalid length 16, expected fewer elements in array");
}

TEST(SettingsPatchReader, RefusesFaultyPatchesWithTheFirstFaultByKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"null", "invalid type: null, expected struct SettingsPatch"},
        {"5", "invalid type: integer `5`, expected struct SettingsPatch"},
        {"\"skin\"", "invalid type: string \"skin\", expected struct SettingsPatch"},
        {"false", "invalid type: boolean `false`, expected struct SettingsPatch"},
        {R"({"deadZone":30.5})", "invalid type: floating point `30.5`, expected u16"},
        {R"({"dialMenu":[{"icon":"globe"}]})", "missing field `label`"},
        {R"({"appDials":[{"bundleId":"a","name":"b"}]})", "missing field `menu`"},
        {R"({"customGestures":[{"name":"x","samples":[]}]})", "missing field `id`"},
        // Of several bad keys, the first in byte order is reported.
        {R"({"skin":1,"deadZone":"x"})", "invalid type: string \"x\", expected u16"},
        {R"({"tutorialCompleted":0,"checkUpdates":"no"})",
         "invalid type: string \"no\", expected a boolean"},
        // Nested array forms: surplus values are a length fault here.
        {R"({"dialMenu":[["globe","a","",[],"x"]]})",
         "invalid length 5, expected fewer elements in array"},
        {R"({"dialMenu":[["globe"]]})",
         "invalid length 1, expected struct DialItem with 4 elements"},
        {R"({"customGestures":[["custom-1","x",[[[1,2,3]]]]]})",
         "invalid length 3, expected fewer elements in array"},
        {R"({"appDials":[["a","b",[],1]]})", "invalid length 4, expected fewer elements in array"},
        // Only the top-level keys take null as "keep".
        {R"({"dialMenu":[["globe",null]]})", "invalid type: null, expected a string"},
        {R"({"gestureBindings":{"c":null}})", "invalid type: null, expected a string"},
        {R"({"dialMenu":[null]})", "invalid type: null, expected struct DialItem"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.text), c.message) << "patch: " << c.text;
    }
}

TEST(SettingsPatchReader, RepeatedKeysKeepTheLastValueAtEveryLevel) {
    // A parsed argument keeps one value per key; the reader must not call
    // that a duplicate, whether or not the value still holds both members.
    Result<SettingsPatch> r = patch_of(
        R"({"skin":5,"skin":"glass","dialMenu":[{"icon":"globe","label":"a","label":"b"}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->skin, "glass");
    ASSERT_TRUE(r->dialMenu.has_value());
    EXPECT_EQ(r->dialMenu->at(0).label, "b");
}

}  // namespace
}  // namespace gyrolune::settings
