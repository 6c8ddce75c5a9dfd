// Bad arguments from the page for every command of the application. The cases are generated from
// the command table itself: each page argument missing, null and of every other JSON kind,
// argument texts that are no object, a 100,000-deep value and a 100 MB one. Each is refused with
// the dispatcher's text, the handler never runs and nothing anywhere changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "app/dispatcher_args.h"
#include "json/json.h"
#include "log/log.h"
#include "platform/fake/fake_login_item.h"
#include "platform/fake/fake_permissions.h"
#include "settings/write.h"
#include "shell/permissions.h"
#include "support/surfaces_app.h"

namespace gyrolune::app {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// Arguments each command accepts. A command missing here must take "{}": the generated table
// fails for a new command with page arguments until it has its row.
const std::map<std::string, std::string>& good_arguments() {
    static const std::map<std::string, std::string> table = {
        {"app_identity", R"({"path":"/usr/share/applications/none.desktop"})"},
        {"check_custom_gesture", R"({"samples":[],"replacing":"custom-1"})"},
        {"log_frontend", R"({"message":"dial opened"})"},
        {"open_permission_settings", R"({"kind":"accessibility"})"},
        {"pause_shortcut", R"({"paused":false})"},
        {"recognize_stroke", R"({"points":[[0,0],[10,10]]})"},
        {"run_action", R"({"action":"sys.mute"})"},
        {"set_glass", R"({"regions":[]})"},
        {"set_login_item", R"({"enabled":true})"},
        {"show_surface", R"({"surface":"settings"})"},
        {"tutorial_pad", R"({"pointerOver":false})"},
        {"update_settings", R"({"patch":{"skin":"paper"}})"},
    };
    return table;
}

// One value of every JSON kind the readers tell apart.
const std::vector<std::pair<std::string, json::Value>>& every_kind() {
    static const std::vector<std::pair<std::string, json::Value>> kinds = [] {
        std::vector<std::pair<std::string, json::Value>> k;
        for (const char* text : {"true", "7", "-7", "1.5", "\"text\"", "[]", "{}"})
            k.emplace_back(text, json::parse(text).value());
        return k;
    }();
    return kinds;
}

// Whether two values are of one kind for a reader: numbers differ by form, since a reader of
// whole numbers refuses 1.5.
bool same_kind(const json::Value& a, const json::Value& b) {
    if (a.kind() != b.kind()) return false;
    return !a.is_number() || a.number_kind() == b.number_kind();
}

// The application with every command on the fake platform, its permissions and login item fakes,
// in a home folder of its own.
class EveryCommand : public ::testing::Test {
  protected:
    EveryCommand() {
        ScopedEnv::set("XDG_CONFIG_HOME",
                       std::nullopt);  // the settings file lands in the home folder
    }

    // Everything a handler could change: the settings, every file of the home folder (settings
    // file, app log, login item), what was sent to the windows and every fake service's record.
    std::string snapshot() {
        std::string out = settings::serialize(app.state.settings.get());
        out += "\nregistered " + std::to_string(app.state.shortcut_registration.get());
        for (const auto& e : fs::recursive_directory_iterator(app.home.root())) {
            out += "\n" + e.path().string();
            if (e.is_regular_file()) out += " = " + testing::TempHome::read(e.path());
        }
        out += "\nevents " + std::to_string(app.host().events().size());
        out += "\nwindow calls " + std::to_string(app.host().calls().size());
        out += "\nopened " + std::to_string(app.system.opener_fake.calls.size());
        out += "\nkeys " + std::to_string(app.system.keys_fake.posted.size());
        out += "\nactivations " + std::to_string(app.activations().size());
        out += "\nvolume " + std::to_string(app.system.audio_fake.state.volume_writes.size()) +
               " " + std::to_string(app.system.audio_fake.state.mute_writes.size());
        out += "\ntools " + std::to_string(app.system.tools_fake.calls.size());
        out += "\nsession " + std::to_string(app.session.locks()) + " " +
               std::to_string(app.session.captures());
        out += "\npickers " + std::to_string(app.system.picker_fake.pending.size()) + " " +
               std::to_string(app.system.picker_fake.presented);
        out += "\nshortcut calls " + std::to_string(app.platform.fake_shortcut().calls().size());
        return out;
    }

    // Sends a call that must be refused with `error`, from the settings window, and checks that it
    // changed nothing.
    void expect_refused(const std::string& name, const std::string& arguments,
                        const std::string& error, const std::string& what) {
        const std::string before = snapshot();
        auto pending = app.host().invoke(platform::kSettingsWindow, name, arguments);
        app.platform.settle();
        ASSERT_TRUE(pending->answered()) << what;
        EXPECT_EQ(pending->answer_count(), 1) << what;
        const Result<std::string> r = pending->result();
        ASSERT_FALSE(r.ok()) << what << ": answered " << r.value();
        EXPECT_EQ(r.error(), error) << what;
        EXPECT_EQ(snapshot(), before) << what << ": a refused call changed something";
    }

    // The prepared call's error, or "" when its arguments are taken.
    std::string preparing(const std::string& name, const std::string& arguments) {
        const CommandTable::Command* c = app.table.find(name);
        Result<json::Value> v = json::parse(arguments);
        if (c == nullptr || !v.ok()) return "<no such command or no JSON>";
        CommandArguments args(std::move(v).value());
        if (c->kind == CommandKind::later) {
            auto job = c->prepare_later(args, c->name);
            return job.ok() ? "" : job.error();
        }
        Result<CommandTable::Job> job = c->prepare(args, c->name);
        return job.ok() ? "" : job.error();
    }

  private:
    platform::fake::FakePermissions permissions_;
    platform::fake::FakeLoginItemHost login_item_;
    ScopedEnv config_{{"XDG_CONFIG_HOME"}};

  protected:
    testing::SurfacesApp app{testing::kAllWindows, {&permissions_, &login_item_}};
};

TEST_F(EveryCommand, EachArgumentMissingNullOrOfAnotherKindIsRefusedAndChangesNothing) {
    int argument_cases = 0;
    for (const std::string& name : app.table.names()) {
        SCOPED_TRACE(name);
        const auto row = good_arguments().find(name);
        const std::string good = row == good_arguments().end() ? "{}" : row->second;
        ASSERT_EQ(preparing(name, good), "")
            << "the command refuses the arguments of its row; a command with page arguments needs "
               "its row in good_arguments()";
        const json::Value good_value = json::parse(good).value();

        for (const json::Member& m : good_value.members()) {
            const std::string& key = m.key;
            const auto with = [&](const std::optional<json::Value>& v) {
                json::Value args = json::Value::object();
                for (const json::Member& other : good_value.members()) {
                    if (other.key != key)
                        args.insert(other.key, other.value);
                    else if (v)
                        args.insert(key, *v);
                }
                return json::write_compact(args);
            };
            // Missing: refused when required, with the dispatcher's text; an optional argument
            // takes missing and null alike.
            const std::string missing = preparing(name, with(std::nullopt));
            const bool required = !missing.empty();
            if (required) {
                EXPECT_EQ(missing, invalid_args_text(key, name, missing_key_text(name, key)));
                expect_refused(name, with(std::nullopt), missing, key + " missing");
                const std::string null_error = preparing(name, with(json::Value()));
                EXPECT_EQ(null_error.rfind(
                              invalid_args_text(key, name, "invalid type: null, expected "), 0),
                          0u)
                    << null_error;
                expect_refused(name, with(json::Value()), null_error, key + " null");
            } else {
                EXPECT_EQ(preparing(name, with(json::Value())), "")
                    << key << ": optional, but null is refused";
            }
            // Every other kind: the reader's type error, nothing run. A record may also be
            // written as the list of its fields, so a list for one is refused for its length.
            for (const auto& [text, value] : every_kind()) {
                if (same_kind(value, m.value)) continue;
                const std::string error = preparing(name, with(value));
                const bool record_as_list = m.value.is_object() && value.is_array();
                EXPECT_EQ(error.rfind(
                              invalid_args_text(
                                  key, name, record_as_list ? "invalid length " : "invalid type: "),
                              0),
                          0u)
                    << key << " = " << text << ": " << (error.empty() ? "taken" : error);
                if (!error.empty()) expect_refused(name, with(value), error, key + " = " + text);
                ++argument_cases;
            }
        }

        // An argument text that is no object holds no keys: the first required one is missing.
        if (!good_value.members().empty() && !preparing(name, "{}").empty()) {
            for (const char* text : {"null", "[]", "[{}]", "\"patch\"", "7"}) {
                const std::string error = preparing(name, text);
                EXPECT_NE(error.find("missing required key"), std::string::npos)
                    << text << ": " << error;
                expect_refused(name, text, error, std::string("arguments ") + text);
            }
        }
    }
    EXPECT_GT(argument_cases, 0) << "no command with page arguments was found in the table";
}

// 100,000 levels: refused by the reader's depth limit for every command, whatever the key.
TEST_F(EveryCommand, AHundredThousandDeepArgumentIsRefusedByEveryCommand) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& name : app.table.names()) {
        const auto row = good_arguments().find(name);
        const json::Value good =
            json::parse(row == good_arguments().end() ? "{}" : row->second).value();
        std::vector<std::string> keys = {"deep"};
        for (const json::Member& m : good.members()) keys.push_back(m.key);
        for (const std::string& key : keys) {
            expect_refused(name, "{\"" + key + "\":" + deep + "}",
                           "invalid args for command `" + name + "`: recursion limit exceeded",
                           name + "." + key);
        }
    }
}

// 100 MB: more than any command takes, refused before it is read (its parsed form would take some
// gigabytes), as a text for the log and as a long list of points.
TEST_F(EveryCommand, AHundredMegabyteArgumentIsRefusedUnread) {
    const std::size_t size = 100u << 20;
    std::string message = R"({"message":")" + std::string(size, 'x') + "\"}";
    expect_refused("log_frontend", message,
                   "invalid args for command `log_frontend`: arguments larger than 16777216 bytes",
                   "100 MB message");
    message.clear();
    message.shrink_to_fit();

    std::string points = R"({"points":[)";
    points.reserve(size + 16);
    while (points.size() < size) points += "[0,0],";
    points += "[0,0]]}";
    expect_refused(
        "recognize_stroke", points,
        "invalid args for command `recognize_stroke`: arguments larger than 16777216 bytes",
        "100 MB of points");
}

// Just under the limit is still read: a log message of 16 MiB less a few bytes is cut to its first
// 300 characters, like any other.
TEST_F(EveryCommand, AnArgumentJustUnderTheLimitIsRead) {
    const std::string head = R"({"message":")", tail = "\"}";
    const std::string arguments =
        head + std::string(kMaxArgumentBytes - head.size() - tail.size(), 'y') + tail;
    ASSERT_EQ(arguments.size(), kMaxArgumentBytes);
    const Result<std::string> r = app.call("log_frontend", arguments, platform::kSettingsWindow);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(app.log(), "[ui] " + std::string(log::kFrontendLogChars, 'y') + "\n");
}

}  // namespace
}  // namespace gyrolune::app
