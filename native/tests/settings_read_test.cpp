#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "settings/settings.h"

namespace gyrolune::settings {
namespace {

// The nine keys the file reader requires, with their default values.
const std::string kShortcut = R"("shortcut":"CommandOrControl+Shift+D")";
const std::string kMode = R"("interactionMode":"point-and-click")";
const std::string kDeadZone = R"("deadZone":38)";
const std::string kDrag = R"("dragThreshold":14)";
const std::string kRelease = R"("releaseToExecute":true)";
const std::string kGestureOn = R"("gestureEnabled":true)";
const std::string kModifier = R"("gestureModifier":"control+option")";
const std::string kBindings =
    R"("gestureBindings":{"circle":"dial.open","c":"","s":"","bolt":"folder.home","caret":"sys.screenshot",)"
    R"("v":"","m":"","w":"","l":"","triangle":"","square":""})";
const std::string kTutorial = R"("tutorialCompleted":false)";

std::string join(const std::vector<std::string>& members) {
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) out += ",";
        out += members[i];
    }
    return out + "}";
}

std::vector<std::string> required() {
    return {kShortcut,  kMode,     kDeadZone, kDrag,    kRelease,
            kGestureOn, kModifier, kBindings, kTutorial};
}

// The required keys plus `extra` members (before `tutorialCompleted`).
std::string file_with(const std::vector<std::string>& extra) {
    std::vector<std::string> members = required();
    members.insert(members.end() - 1, extra.begin(), extra.end());
    return join(members);
}

std::string error_of(const std::string& text) {
    Result<Settings> r = deserialize(text);
    return r.ok() ? std::string("<accepted>") : r.error();
}

TEST(SettingsFileReader, NineRequiredKeysReadAsTheDefaults) {
    Result<Settings> r = deserialize(join(required()));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, default_settings());
    EXPECT_EQ(r->dialMenu, default_dial_menu());
    EXPECT_TRUE(r->appDials.empty());
    EXPECT_TRUE(r->customGestures.empty());
    EXPECT_EQ(r->skin, "liquid");
    EXPECT_TRUE(r->launchHud);
    EXPECT_TRUE(r->checkUpdates);
}

TEST(SettingsFileReader, EachMissingRequiredKeyIsNamed) {
    const std::vector<std::string> members = required();
    const char* names[] = {"shortcut",        "interactionMode",  "deadZone",
                           "dragThreshold",   "releaseToExecute", "gestureEnabled",
                           "gestureModifier", "gestureBindings",  "tutorialCompleted"};
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::vector<std::string> without = members;
        without.erase(without.begin() + static_cast<long>(i));
        EXPECT_EQ(error_of(join(without)), std::string("missing field `") + names[i] + "`");
    }
}

struct FaultCase {
    std::string text;
    std::string message;
};

TEST(SettingsFileReader, RefusesFaultyFilesWithTheFirstFault) {
    const std::string full = join(required());
    const FaultCase cases[] = {
        // Missing keys are reported in field order, not in the order written.
        {join({kMode, kDeadZone, kDrag, kRelease, kGestureOn, kModifier, kBindings}),
         "missing field `shortcut`"},
        // Structure.
        {"", "EOF while parsing a value"},
        {full.substr(0, full.size() - 1), "EOF while parsing an object"},
        {"\xEF\xBB\xBF" + full, "expected value"},
        {full + " x", "trailing characters"},
        {full + "{}", "trailing characters"},
        {"5", "invalid type: integer `5`, expected struct Settings"},
        {"\"settings\"", "invalid type: string \"settings\", expected struct Settings"},
        {"null", "invalid type: null, expected struct Settings"},
        {"true", "invalid type: boolean `true`, expected struct Settings"},
        // A known key twice in one object.
        {file_with({R"("skin":"liquid")", R"("skin":"glass")"}), "duplicate field `skin`"},
        {file_with({kShortcut}), "duplicate field `shortcut`"},
        {file_with({R"("dialMenu":[{"icon":"globe","label":"a","label":"b"}])"}),
         "duplicate field `label`"},
        // Wrong types.
        {file_with({R"("skin":null)"}), "invalid type: null, expected a string"},
        {join({R"("shortcut":5)", kMode}), "invalid type: integer `5`, expected a string"},
        {file_with({R"("launchHud":1)"}), "invalid type: integer `1`, expected a boolean"},
        {file_with({R"("launchHud":"true")"}), "invalid type: string \"true\", expected a boolean"},
        {file_with({R"("checkUpdates":null)"}), "invalid type: null, expected a boolean"},
        {file_with({R"("dialMenu":null)"}), "invalid type: null, expected a sequence"},
        {file_with({R"("appDials":{})"}), "invalid type: map, expected a sequence"},
        {join({kShortcut, kMode, kDeadZone, kDrag, kRelease, kGestureOn, kModifier,
               R"("gestureBindings":null)"}),
         "invalid type: null, expected a map"},
        {join({kShortcut, kMode, kDeadZone, kDrag, kRelease, kGestureOn, kModifier,
               R"("gestureBindings":{"c":1})"}),
         "invalid type: integer `1`, expected a string"},
        // Nested records.
        {file_with({R"("dialMenu":[1])"}), "invalid type: integer `1`, expected struct DialItem"},
        {file_with({R"("appDials":["x"])"}), "invalid type: string \"x\", expected struct AppDial"},
        {file_with({R"("customGestures":[null])"}),
         "invalid type: null, expected struct CustomGesture"},
        {file_with({R"("dialMenu":[{"icon":"globe"}])"}), "missing field `label`"},
        {file_with({R"("dialMenu":[{"label":"a"}])"}), "missing field `icon`"},
        {file_with({R"("appDials":[{"bundleId":"a","name":"b"}])"}), "missing field `menu`"},
        {file_with({R"("customGestures":[{"id":"custom-1","samples":[]}])"}),
         "missing field `name`"},
        // Array forms.
        {file_with({R"("dialMenu":[["globe"]])"}),
         "invalid length 1, expected struct DialItem with 4 elements"},
        {file_with({R"("dialMenu":[[]])"}),
         "invalid length 0, expected struct DialItem with 4 elements"},
        {file_with({R"("dialMenu":[["globe","a","",[],"x"]])"}), "trailing characters"},
        {file_with({R"("appDials":[["a","b"]])"}),
         "invalid length 2, expected struct AppDial with 3 elements"},
        {file_with({R"("customGestures":[["custom-1","x"]])"}),
         "invalid length 2, expected struct CustomGesture with 3 elements"},
        {file_with({R"("customGestures":[["custom-1","x",[],1]])"}), "trailing characters"},
        // Sample points.
        {file_with({R"("customGestures":[["custom-1","x",[[[1]]]]])"}),
         "invalid length 1, expected a tuple of size 2"},
        {file_with({R"("customGestures":[["custom-1","x",[[[1,2,3]]]]])"}), "trailing characters"},
        {file_with({R"("customGestures":[["custom-1","x",[[5]]]])"}),
         "invalid type: integer `5`, expected a tuple of size 2"},
        {file_with({R"("customGestures":[["custom-1","x",[[[1,null]]]]])"}),
         "invalid type: null, expected f64"},
        {file_with({R"("customGestures":[["custom-1","x",[[["1",2]]]]])"}),
         "invalid type: string \"1\", expected f64"},
    };
    for (const FaultCase& c : cases) {
        EXPECT_EQ(error_of(c.text), c.message) << "file: " << c.text;
    }
}

TEST(SettingsFileReader, SixteenBitFieldsTakeOnlyWholeNumbersInRange) {
    struct Case {
        const char* written;
        const char* message;  // nullptr: accepted
        std::uint16_t value;
    };
    const Case cases[] = {
        {"38", nullptr, 38},
        {"0", nullptr, 0},
        {"65535", nullptr, 65535},
        {"38.0", "invalid type: floating point `38.0`, expected u16", 0},
        {"1e2", "invalid type: floating point `100.0`, expected u16", 0},
        {"-0", "invalid type: floating point `-0.0`, expected u16", 0},
        {"-1", "invalid value: integer `-1`, expected u16", 0},
        {"65536", "invalid value: integer `65536`, expected u16", 0},
        {"18446744073709551616",
         "invalid type: floating point `1.8446744073709552e+19`, expected u16", 0},
        {"\"38\"", "invalid type: string \"38\", expected u16", 0},
        {"null", "invalid type: null, expected u16", 0},
    };
    for (const Case& c : cases) {
        for (const char* key : {"deadZone", "dragThreshold"}) {
            std::vector<std::string> members = required();
            members[std::string(key) == "deadZone" ? 2 : 3] =
                std::string("\"") + key + "\":" + c.written;
            Result<Settings> file = deserialize(join(members));
            Result<json::Value> arg =
                json::parse(std::string("{\"") + key + "\":" + c.written + "}");
            ASSERT_TRUE(arg.ok());
            Result<SettingsPatch> patch = read_patch(*arg);
            if (c.message == nullptr) {
                ASSERT_TRUE(file.ok()) << c.written << ": " << file.error();
                ASSERT_TRUE(patch.ok()) << c.written << ": " << patch.error();
                const auto& from_file =
                    std::string(key) == "deadZone" ? file->deadZone : file->dragThreshold;
                const auto& from_patch =
                    std::string(key) == "deadZone" ? patch->deadZone : patch->dragThreshold;
                EXPECT_EQ(from_file, c.value);
                EXPECT_EQ(from_patch, c.value);
            } else if (std::string(c.written) == "null") {
                EXPECT_EQ(file.ok() ? "" : file.error(), c.message);
                EXPECT_TRUE(patch.ok() && patch->empty()) << "null in a patch keeps the value";
            } else {
                EXPECT_EQ(file.ok() ? "" : file.error(), c.message) << key << " " << c.written;
                EXPECT_EQ(patch.ok() ? "" : patch.error(), c.message) << key << " " << c.written;
            }
        }
    }
}

TEST(SettingsFileReader, RepeatedBindingKeepsTheLaterValue) {
    std::vector<std::string> members = required();
    members[7] = R"("gestureBindings":{"circle":"dial.open","c":"","circle":"sys.lock"})";
    Result<Settings> r = deserialize(join(members));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->gestureBindings.at("circle"), "sys.lock");
    EXPECT_EQ(r->gestureBindings.size(), 2u);
}

TEST(SettingsFileReader, UnknownKeysAreSkippedAndDroppedOnRewrite) {
    const std::string text = file_with({
        R"("futureFeature":{"deep":[1,2,{"x":null}]})",
        R"("dialMenu":[{"icon":"globe","label":"浏览器","colour":"red","action":"app.browser","items":[]}])",
        R"("Skin":"upper-case key is not skin")",
    });
    Result<Settings> r = deserialize(text);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->skin, "liquid");
    ASSERT_EQ(r->dialMenu.size(), 1u);
    EXPECT_EQ(r->dialMenu[0], DialItem::leaf("globe", "浏览器", "app.browser"));
    for (const std::string& written : {serialize(*r), serialize_pretty(*r)}) {
        EXPECT_EQ(written.find("futureFeature"), std::string::npos);
        EXPECT_EQ(written.find("colour"), std::string::npos);
        EXPECT_EQ(written.find("Skin"), std::string::npos);
    }
    // An unknown key's value must still be well-formed JSON.
    EXPECT_EQ(error_of(file_with({R"("futureFeature":[1 2])"})), "expected `,` or `]`");
}

TEST(SettingsFileReader, DialItemDefaultsAndArrayForm) {
    const DialItem leaf{"globe", "浏览器", "", {}};
    for (const char* item : {R"({"icon":"globe","label":"浏览器"})", R"(["globe","浏览器"])",
                             R"(["globe","浏览器",""])", R"(["globe","浏览器","",[]])"}) {
        Result<Settings> r = deserialize(file_with({std::string("\"dialMenu\":[") + item + "]"}));
        ASSERT_TRUE(r.ok()) << item << ": " << r.error();
        ASSERT_EQ(r->dialMenu.size(), 1u);
        EXPECT_EQ(r->dialMenu[0], leaf) << item;
        EXPECT_EQ(serialize_dial_items(r->dialMenu),
                  R"([{"icon":"globe","label":"浏览器","action":"","items":[]}])");
    }
}

TEST(SettingsFileReader, DialItemsNestAtAnyDepthTheReaderAllows) {
    const std::string menu =
        R"("dialMenu":[{"icon":"gear","label":"a","items":[{"icon":"gear","label":"b","items":[)"
        R"({"icon":"gear","label":"c","items":[{"icon":"note","label":"d","action":"app.notes"}]}]}]}])";
    Result<Settings> r = deserialize(file_with({menu}));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->dialMenu[0].items[0].items[0].items[0].action, "app.notes");

    // Settings object, dialMenu array, then an item object and its items
    // array per level: 63 levels of items stay within 127, 64 do not.
    auto deep_menu = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"icon":"gear","label":"x","items":[)";
            close += "]}";
        }
        return "\"dialMenu\":[" + open + close + "]";
    };
    EXPECT_TRUE(deserialize(file_with({deep_menu(62)})).ok());
    EXPECT_EQ(error_of(file_with({deep_menu(63)})), "recursion limit exceeded");
    EXPECT_EQ(error_of(file_with({deep_menu(100'000)})), "recursion limit exceeded");
}

TEST(SettingsFileReader, SettingsArrayForm) {
    const std::string values =
        R"("CommandOrControl+Shift+D","point-and-click",38,14,true,true,"control+option",)"
        R"({"circle":"dial.open","c":"","s":"","bolt":"folder.home","caret":"sys.screenshot",)"
        R"("v":"","m":"","w":"","l":"","triangle":"","square":""})";
    const std::string rest15 =
        R"(,[["globe","浏览器","app.browser"]],[],[],"glass",false,false,true)";
    Result<Settings> r = deserialize("[" + values + rest15 + "]");
    ASSERT_TRUE(r.ok()) << r.error();
    Settings expected = default_settings();
    expected.dialMenu = {DialItem::leaf("globe", "浏览器", "app.browser")};
    expected.skin = "glass";
    expected.launchHud = false;
    expected.checkUpdates = false;
    expected.tutorialCompleted = true;
    EXPECT_EQ(*r, expected);

    const std::string rest14 = R"(,[],[],[],"glass",false,false)";
    EXPECT_EQ(error_of("[" + values + rest14 + "]"),
              "invalid length 14, expected struct Settings with 15 elements");
    EXPECT_EQ(error_of("[" + values + "]"),
              "invalid length 8, expected struct Settings with 15 elements");
    EXPECT_EQ(error_of("[" + values + ",[]]"),
              "invalid length 9, expected struct Settings with 15 elements");
    EXPECT_EQ(error_of("[" + values + rest15 + ",1]"), "trailing characters");
    EXPECT_EQ(error_of("[]"), "invalid length 0, expected struct Settings with 15 elements");
}

}  // namespace
}  // namespace gyrolune::settings
