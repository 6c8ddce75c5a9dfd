#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "settings/settings.h"

namespace gyrolune::settings {
namespace {

std::string golden(const char* name) {
    std::ifstream in(std::string(GYROLUNE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration that exercises every record and the awkward texts and numbers.
Settings busy_settings() {
    Settings s = default_settings();
    s.shortcut = "Alt+Shift+Space";
    s.deadZone = 65535;
    s.dragThreshold = 0;
    s.releaseToExecute = false;
    s.skin = "say \"glass\"\\/\x1f\t";
    s.gestureBindings["custom-7"] = "app.open:/Applications/文本 编辑.app";
    s.dialMenu.push_back(DialItem::submenu(
        "gear", "深", {DialItem::submenu("gear", "更深", {DialItem::leaf("note", "底", "")})}));
    s.appDials.push_back(AppDial{"org.example.Editor", "编辑器", default_dial_menu()});
    s.appDials.push_back(AppDial{"org.example.Empty", "", {}});
    s.customGestures.push_back(CustomGesture{
        "custom-7", "Z 形", {{{12, 3.5}, {0.000001, 1e16}, {-0.0, 0}}, {}, {{1e-7, -123.456}}}});
    s.tutorialCompleted = true;
    return s;
}

TEST(SettingsWriter, CompactDefaultsMatchTheGoldenFile) {
    const std::string written = serialize(default_settings());
    EXPECT_EQ(written.size(), 1570u);
    EXPECT_EQ(written, golden("settings_default_compact.json"));
    EXPECT_EQ(written.rfind("{\"shortcut\":\"CommandOrControl+Shift+D\",", 0), 0u);
    EXPECT_NE(
        written.find(
            R"("gestureBindings":{"bolt":"folder.home","c":"","caret":"sys.screenshot",)"
            R"("circle":"dial.open","l":"","m":"","s":"","square":"","triangle":"","v":"","w":""})"),
        std::string::npos);
    const std::string tail = "\"tutorialCompleted\":false}";
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
}

TEST(SettingsWriter, PrettyDefaultsMatchTheGoldenFile) {
    const std::string written = serialize_pretty(default_settings());
    EXPECT_EQ(written.size(), 2605u);
    EXPECT_EQ(written, golden("settings_default_pretty.json"));
    EXPECT_EQ(
        written.rfind("{\n  \"shortcut\": \"CommandOrControl+Shift+D\",\n  \"interactionMode\"", 0),
        0u);
    EXPECT_NE(
        written.find(
            "  \"dialMenu\": [\n    {\n      \"icon\": \"globe\",\n      \"label\": \"浏览器\",\n"
            "      \"action\": \"app.browser\",\n      \"items\": []\n    },\n"),
        std::string::npos);
    const std::string tail =
        "  \"appDials\": [],\n  \"customGestures\": [],\n  \"skin\": \"liquid\",\n  \"launchHud\": "
        "true,\n"
        "  \"checkUpdates\": true,\n  \"tutorialCompleted\": false\n}";
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
}

TEST(SettingsWriter, GoldenFilesReadBackAsTheDefaults) {
    for (const char* name : {"settings_default_compact.json", "settings_default_pretty.json"}) {
        Result<Settings> r = deserialize(golden(name));
        ASSERT_TRUE(r.ok()) << name << ": " << r.error();
        EXPECT_EQ(*r, default_settings()) << name;
    }
}

TEST(SettingsWriter, WriteThenReadIsEqual) {
    const Settings s = busy_settings();
    for (const std::string& written : {serialize(s), serialize_pretty(s)}) {
        Result<Settings> back = deserialize(written);
        ASSERT_TRUE(back.ok()) << back.error() << "\n" << written;
        EXPECT_EQ(*back, s);
        EXPECT_TRUE(std::signbit(back->customGestures[0].samples[0][2].x)) << "negative zero kept";
        // Writing what was read gives the same bytes.
        EXPECT_EQ(serialize(*back), serialize(s));
    }
}

TEST(SettingsWriter, SamplesFieldAndDialItemsAreCompact) {
    EXPECT_EQ(serialize_samples_field({{{12, 3.5}, {0.000001, 1e16}}, {}}),
              R"("samples":[[[12.0,3.5],[1e-6,1e+16]],[]])");
    EXPECT_EQ(serialize_samples_field({}), R"("samples":[])");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(serialize_samples_field({{{nan, -inf}}}), R"("samples":[[[null,null]]])");

    const std::vector<DialItem> items = {
        DialItem::leaf("note", "说\"好\"", "app.notes"),
        DialItem::submenu("gear", "系统", {DialItem::leaf("lock", "锁屏", "sys.lock")})};
    EXPECT_EQ(
        serialize_dial_items(items),
        R"([{"icon":"note","label":"说\"好\"","action":"app.notes","items":[]},)"
        R"({"icon":"gear","label":"系统","action":"","items":[{"icon":"lock","label":"锁屏","action":"sys.lock","items":[]}]}])");
    EXPECT_EQ(serialize_dial_items({}), "[]");

    // The compact form of the whole record embeds the same fragments.
    const Settings s = busy_settings();
    const std::string compact = serialize(s);
    EXPECT_NE(compact.find("\"dialMenu\":" + serialize_dial_items(s.dialMenu) + ","),
              std::string::npos);
    EXPECT_NE(compact.find(serialize_samples_field(s.customGestures[0].samples)),
              std::string::npos);
    EXPECT_EQ(serialize(default_settings()).find_first_of(" \n"), std::string::npos)
        << "no layout whitespace";
}

TEST(SettingsWriter, PrettySamplePointsTakeFourLines) {
    Settings s = default_settings();
    s.customGestures.push_back(CustomGesture{"custom-1", "Z", {{{12, 3.5}}}});
    const std::string written = serialize_pretty(s);
    EXPECT_NE(written.find("  \"customGestures\": [\n"
                           "    {\n"
                           "      \"id\": \"custom-1\",\n"
                           "      \"name\": \"Z\",\n"
                           "      \"samples\": [\n"
                           "        [\n"
                           "          [\n"
                           "            12.0,\n"
                           "            3.5\n"
                           "          ]\n"
                           "        ]\n"
                           "      ]\n"
                           "    }\n"
                           "  ],\n"),
              std::string::npos)
        << written;
}

}  // namespace
}  // namespace gyrolune::settings
