// The recogniser commands as the page calls them: recognize_stroke's verdict around the length
// gate and the binding's label, and check_custom_gesture's arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "enrolment_shapes.h"
#include "json/parse.h"
#include "json/write.h"
#include "platform/fake/fake_system.h"
#include "recognizer/active.h"
#include "recognizer/recognizer.h"
#include "settings/write.h"
#include "support/shell_app.h"
#include "support/temp_dir.h"

namespace gyrolune::gesture {
namespace {

std::string points_json(const settings::Stroke& stroke) {
    std::string out = "[";
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        json::append_f64(out, stroke[i].x);
        out += ',';
        json::append_f64(out, stroke[i].y);
        out += ']';
    }
    return out + "]";
}

json::Value parse(const std::string& text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? v.value() : json::Value();
}

const json::Value& member(const json::Value& object, std::string_view key) {
    for (const json::Member& m : object.members()) {
        if (m.key == key) return m.value;
    }
    static const json::Value missing;
    ADD_FAILURE() << "no key " << key;
    return missing;
}

struct EnrolmentCommands : ::testing::Test {
    void SetUp() override { recognizer::install({}); }
    Result<std::string> recognise(const settings::Stroke& stroke) {
        return shell.call("recognize_stroke", R"({"points":)" + points_json(stroke) + "}");
    }
    testing::ShellApp shell;
};

TEST_F(EnrolmentCommands, AStrokeShorterThan60IsNeverAGesture) {
    const settings::Stroke circle = testing::trace(testing::circle, 64, 100);
    shell.state.settings.lock()->gestureBindings["circle"] = "dial.open";

    const Result<std::string> short59 = recognise(testing::scaled_to_length(circle, 59));
    ASSERT_TRUE(short59.ok()) << short59.error();
    const json::Value at59 = parse(short59.value());
    EXPECT_TRUE(member(at59, "gesture").is_null()) << short59.value();
    EXPECT_TRUE(member(at59, "actionLabel").is_null());
    EXPECT_EQ(member(at59, "closest").as_string(), "circle");
    EXPECT_GT(member(at59, "score").as_f64(), 0.78);
    EXPECT_NEAR(member(at59, "length").as_f64(), 59, 1e-9);

    const Result<std::string> long61 = recognise(testing::scaled_to_length(circle, 61));
    ASSERT_TRUE(long61.ok()) << long61.error();
    const json::Value at61 = parse(long61.value());
    EXPECT_EQ(member(at61, "gesture").as_string(), "circle") << long61.value();
    EXPECT_FALSE(member(at61, "actionLabel").is_null());
    EXPECT_FALSE(member(at61, "runnerUpGesture").is_null());
    EXPECT_GT(member(at61, "straightness").as_f64(), 1.18);
}

TEST_F(EnrolmentCommands, OnlyANonEmptyBindingGivesALabel) {
    const settings::Stroke circle = testing::trace(testing::circle, 64, 100);
    for (const char* binding : {"", "no.such.action"}) {
        shell.state.settings.lock()->gestureBindings["circle"] = binding;
        const json::Value v = parse(recognise(circle).value());
        EXPECT_EQ(member(v, "gesture").as_string(), "circle");
        EXPECT_TRUE(member(v, "actionLabel").is_null()) << binding;
    }
    shell.state.settings.lock()->gestureBindings.erase("circle");
    EXPECT_TRUE(member(parse(recognise(circle).value()), "actionLabel").is_null());
}

// The practice pad and the tutorial show a bound application under the name its entry gives it,
// as the pickers do, and under its file stem only when the entry is gone.
TEST(EnrolmentCommandsApps, ABoundApplicationIsLabelledByItsEntrysName) {
    recognizer::install({});
    testing::TempDir dir{"named-apps"};
    const std::string folder = (dir.root() / "applications").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/org.example.Recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nName[zh_CN]=录音机\nExec=true\n";
    platform::fake::FakeSystem system;
    system.apps_fake.env = {{folder}, {"zh_CN", "zh"}, {}};
    shell::CommandServices services;
    services.surfaces.system = &system;
    testing::ShellApp shell{shell::build_command_table(services)};
    shell.handle.app_form = actions::AppForm::desktop_entry;

    const settings::Stroke circle = testing::trace(testing::circle, 64, 100);
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/org.example.Recorder.desktop", "录音机"},
        {folder + "/firefox-esr.desktop", "firefox-esr"},
    };
    for (const auto& [path, label] : cases) {
        shell.state.settings.lock()->gestureBindings["circle"] = "app:" + path;
        const Result<std::string> verdict =
            shell.call("recognize_stroke", R"({"points":)" + points_json(circle) + "}");
        ASSERT_TRUE(verdict.ok()) << verdict.error();
        EXPECT_EQ(member(parse(verdict.value()), "actionLabel").as_string(), label) << path;
    }
}

TEST_F(EnrolmentCommands, AnEmptyOrOnePointStrokeAnswersNothingButTheGates) {
    const std::string nothing =
        R"({"gesture":null,"actionLabel":null,"closest":null,"score":0.0,"runnerUpGesture":null,"runnerUp":0.0,)"
        R"("length":0.0,"straightness":0.0,"scoreGate":0.78,"marginGate":0.012,"lengthGate":60.0,"straightGate":1.18})";
    for (const settings::Stroke& s : {settings::Stroke{}, settings::Stroke{{3, 4}}}) {
        const Result<std::string> r = recognise(s);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), nothing);
    }
}

TEST_F(EnrolmentCommands, ReplacingNullIsTheSameAsMissing) {
    const std::string samples =
        settings::serialize_samples_field(testing::three_of(testing::eight));
    const Result<std::string> missing = shell.call("check_custom_gesture", "{" + samples + "}");
    const Result<std::string> null =
        shell.call("check_custom_gesture", "{" + samples + R"(,"replacing":null})");
    ASSERT_TRUE(missing.ok()) << missing.error();
    ASSERT_TRUE(null.ok()) << null.error();
    EXPECT_EQ(missing.value(), null.value());
    EXPECT_EQ(missing.value().rfind(R"({"status":"ok","id":"custom-1",)", 0), 0u)
        << missing.value().substr(0, 60);
}

TEST_F(EnrolmentCommands, ArgumentErrorsAndARefusedReplacementAreErrors) {
    const std::string samples =
        settings::serialize_samples_field(testing::three_of(testing::eight));
    const Result<std::string> no_samples = shell.call("check_custom_gesture", "{}");
    ASSERT_FALSE(no_samples.ok());
    EXPECT_NE(no_samples.error().find("samples"), std::string::npos) << no_samples.error();

    const Result<std::string> bad_point = shell.call("recognize_stroke", R"({"points":[[1,2,3]]})");
    ASSERT_FALSE(bad_point.ok());
    EXPECT_NE(bad_point.error().find("points"), std::string::npos) << bad_point.error();

    const Result<std::string> builtin =
        shell.call("check_custom_gesture", "{" + samples + R"(,"replacing":"circle"})");
    ASSERT_FALSE(builtin.ok());
    EXPECT_EQ(builtin.error(), "自定义手势标识不合法：circle");
}

TEST_F(EnrolmentCommands, TheCheckSeesTheStoredGesturesAndChangesNothing) {
    shell.state.settings.lock()->customGestures = {
        {"custom-1", "八", testing::three_of(testing::eight)}};
    const settings::Settings before = shell.state.settings.get();
    const std::string samples =
        settings::serialize_samples_field(testing::three_of(testing::eight));
    const Result<std::string> r = shell.call("check_custom_gesture", "{" + samples + "}");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(),
              R"({"status":"rejected","reason":"looks-like","sample":null,"gesture":"custom-1"})");
    EXPECT_EQ(shell.state.settings.get(), before);
}

}  // namespace
}  // namespace gyrolune::gesture
