// The dispatcher's contract with the page: JSON in, JSON or an error text out, on the fake
// platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatcher_args.h"
#include "json/parse.h"
#include "settings/defaults.h"
#include "settings/write.h"
#include "support/shell_app.h"

namespace gyrolune::app {
namespace {

using testing::ShellApp;

// The shell's commands plus one probe whose page arguments cover every argument rule: a required
// boolean, an optional text and a required text, in that handler order.
struct ProbeCalls {
    int ran = 0;
    std::string last;
};

CommandTable table_with_probe(ProbeCalls& calls) {
    CommandTable table = shell::build_command_table(testing::no_services());
    table.add_sync(
        "probe_args",
        [&calls](const CommandContext&, bool enabled, const std::optional<std::string>& replacing,
                 const std::string& name) -> CommandResult {
            ++calls.ran;
            calls.last = std::string(enabled ? "true" : "false") + "|" +
                         replacing.value_or("<none>") + "|" + name;
            return text_reply(calls.last);
        },
        bool_arg("enabled"), optional_text_arg("replacing"), text_arg("name"));
    return table;
}

std::string invalid(std::string_view key, std::string_view command, std::string_view message) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(message);
}

std::string missing(std::string_view key, std::string_view command) {
    return invalid(key, command,
                   "command " + std::string(command) + " missing required key " + std::string(key));
}

struct Case {
    const char* what;
    std::string name;
    std::string arguments;
    bool ok;
    std::string answer;  // the reply JSON when ok, else the error text
    bool probe_runs;
};

std::vector<Case> contract_cases() {
    const std::string probe_ok = "\"true|<none>|x\"";
    return {
        // names
        // The test build has no update endpoint or key, so it supports no updates.
        {"exact name", "update_supported", "{}", true, "false", false},
        {"letter case differs", "Update_supported", "{}", false,
         "Command Update_supported not found", false},
        {"all upper case", "GET_SETTINGS", "{}", false, "Command GET_SETTINGS not found", false},
        {"trailing blank", "glass_support ", "{}", false, "Command glass_support  not found",
         false},
        {"prefix of a name", "glass", "{}", false, "Command glass not found", false},
        {"empty name", "", "{}", false, "Command  not found", false},
        {"set_glass without its list", "set_glass", "{}", false,
         "invalid args `regions` for command `set_glass`: command set_glass missing required key "
         "regions",
         false},
        {"glass support where the platform has none", "glass_support", "{}", true, "false", false},
        {"app version", "app_version", "{}", true, "\"0.1.0\"", false},
        {"commands without arguments ignore extra keys", "update_supported", "{\"x\":1}", true,
         "false", false},

        // required arguments
        {"missing required text", "log_frontend", "{}", false, missing("message", "log_frontend"),
         false},
        {"null is a wrong kind for a required text", "log_frontend", "{\"message\":null}", false,
         invalid("message", "log_frontend", "invalid type: null, expected a string"), false},
        {"number for a text", "log_frontend", "{\"message\":5}", false,
         invalid("message", "log_frontend", "invalid type: integer `5`, expected a string"), false},
        {"the text \"true\" for a boolean", "probe_args", "{\"enabled\":\"true\",\"name\":\"x\"}",
         false,
         invalid("enabled", "probe_args", "invalid type: string \"true\", expected a boolean"),
         false},
        {"1 for a boolean", "probe_args", "{\"enabled\":1,\"name\":\"x\"}", false,
         invalid("enabled", "probe_args", "invalid type: integer `1`, expected a boolean"), false},
        {"keys are case-sensitive", "probe_args", "{\"Enabled\":true,\"name\":\"x\"}", false,
         missing("enabled", "probe_args"), false},
        {"a key written twice keeps the last value", "probe_args",
         "{\"enabled\":\"no\",\"enabled\":true,\"name\":\"x\"}", true, probe_ok, true},

        // optional arguments: missing and null are the same, anything else must have the kind
        {"optional missing", "probe_args", "{\"enabled\":true,\"name\":\"x\"}", true, probe_ok,
         true},
        {"optional null", "probe_args", "{\"enabled\":true,\"replacing\":null,\"name\":\"x\"}",
         true, probe_ok, true},
        {"optional given", "probe_args",
         "{\"enabled\":false,\"replacing\":\"custom-a1\",\"name\":\"x\"}", true,
         "\"false|custom-a1|x\"", true},
        {"optional of the wrong kind", "probe_args",
         "{\"enabled\":true,\"replacing\":7,\"name\":\"x\"}", false,
         invalid("replacing", "probe_args", "invalid type: integer `7`, expected a string"), false},

        // the first failing argument in handler order decides, whatever the order of the keys
        {"first of two bad arguments", "probe_args", "{\"name\":1,\"enabled\":\"yes\"}", false,
         invalid("enabled", "probe_args", "invalid type: string \"yes\", expected a boolean"),
         false},
        {"bad optional before a missing text", "probe_args", "{\"enabled\":true,\"replacing\":[]}",
         false, invalid("replacing", "probe_args", "invalid type: sequence, expected a string"),
         false},
        {"missing text after good ones", "probe_args", "{\"enabled\":true,\"replacing\":\"r\"}",
         false, missing("name", "probe_args"), false},

        // argument texts that are not an object
        {"arguments an array", "log_frontend", "[\"hi\"]", false,
         missing("message", "log_frontend"), false},
        {"arguments null", "probe_args", "null", false, missing("enabled", "probe_args"), false},
        {"arguments not JSON", "log_frontend", "{\"message\":", false,
         "invalid args for command `log_frontend`: " + json::parse("{\"message\":").error(), false},
        {"lone surrogate refused", "log_frontend", "{\"message\":\"\\ud800\"}", false,
         "invalid args for command `log_frontend`: " + json::parse("\"\\ud800\"").error(), false},
    };
}

TEST(DispatcherContract, AnswersEachCallAsThePageExpects) {
    for (const Case& c : contract_cases()) {
        ProbeCalls probe;
        ShellApp shell(table_with_probe(probe));
        auto pending = shell.host().invoke(platform::kSettingsWindow, c.name, c.arguments);
        shell.platform.settle();
        ASSERT_TRUE(pending->answered()) << c.what;
        EXPECT_EQ(pending->answer_count(), 1) << c.what;
        const Result<std::string> r = pending->result();
        EXPECT_EQ(r.ok(), c.ok) << c.what;
        EXPECT_EQ(r.ok() ? r.value() : r.error(), c.answer) << c.what;
        EXPECT_EQ(probe.ran, c.probe_runs ? 1 : 0) << c.what << ": handler ran on bad arguments";
    }
}

TEST(DispatcherContract, DeepArgumentsAreRefusedWithoutACrash) {
    ShellApp shell;
    for (const std::size_t depth : {127u, 128u, 100000u}) {
        std::string nested = std::string(depth - 1, '[') + std::string(depth - 1, ']');
        const auto r = shell.call("log_frontend", "{\"message\":" + nested + "}");
        ASSERT_FALSE(r.ok());
        if (depth <= 127) {
            EXPECT_EQ(r.error(), invalid("message", "log_frontend",
                                         "invalid type: sequence, expected a string"));
        } else {
            EXPECT_EQ(r.error(),
                      "invalid args for command `log_frontend`: recursion limit exceeded");
        }
    }
}

TEST(DispatcherContract, SettingsRepliesAreTheCompactForms) {
    ShellApp shell;
    EXPECT_EQ(shell.call("default_dial").value(),
              settings::serialize_dial_items(settings::default_dial_menu()));
    EXPECT_EQ(shell.call("get_settings").value(),
              settings::serialize(settings::default_settings()));
    EXPECT_EQ(shell.call("get_settings").value().size(), 1570u);

    settings::Settings changed = settings::default_settings();
    changed.skin = "graphite";
    changed.deadZone = 40;
    shell.state.settings.set(changed);
    EXPECT_EQ(shell.call("get_settings").value(), settings::serialize(changed))
        << "get_settings answers what SettingsState holds now";
}

TEST(DispatcherContract, SyncHandlersRunOnTheMainThreadBeforeTheCallReturns) {
    std::thread::id ran_on;
    CommandTable table;
    table.add_sync("where_sync", [&](const CommandContext& ctx) -> CommandResult {
        ran_on = std::this_thread::get_id();
        return text_reply(ctx.window);
    });
    ShellApp shell(std::move(table));
    auto pending = shell.host().invoke(platform::kTutorialWindow, "where_sync");
    ASSERT_TRUE(pending->answered()) << "a sync command is answered inside the dispatcher";
    EXPECT_EQ(pending->result().value(), "\"tutorial\"") << "the calling window is injected";
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_TRUE(pending->answered_on_main());
    EXPECT_EQ(shell.platform.fake_executor().spawned(), 0);
}

TEST(DispatcherContract, HandlerErrorTextsReachThePageUnchanged) {
    CommandTable table;
    table.add_sync("refuses", [](const CommandContext&) -> CommandResult {
        return fail("暂时检查不了更新，稍后再试");
    });
    ShellApp shell(std::move(table));
    const auto r = shell.call("refuses");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "暂时检查不了更新，稍后再试");
}

TEST(DispatcherContractDeathTest, ACommandRegisteredTwiceStopsTheProcess) {
    EXPECT_DEATH(
        {
            CommandTable table = shell::build_command_table(testing::no_services());
            table.add_sync("glass_support", [](const CommandContext&) { return bool_reply(true); });
        },
        "command `glass_support` is registered twice");
}

}  // namespace
}  // namespace gyrolune::app
