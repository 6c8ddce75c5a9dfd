// The registry's table against the list of commands the application answers: a command group
// left out of register_every_command, or one added twice, shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/command_registry.h"
#include "support/shell_app.h"
#include "support/surfaces_app.h"

namespace gyrolune::shell {
namespace {

// Every command of the application, in name order. A new command adds its name here.
const std::vector<std::string> kEveryCommand = {
    "active_dial",       "app_identity",
    "app_version",       "check_custom_gesture",
    "check_update",      "debug_hints",
    "default_dial",      "dial_closing",
    "get_settings",      "glass_support",
    "hide_surface",      "install_update",
    "list_actions",      "list_shortcuts",
    "log_frontend",      "log_path",
    "login_item_state",  "open_permission_settings",
    "page_ready",        "pause_shortcut",
    "permission_status", "pick_path",
    "quit_app",          "recognize_stroke",
    "run_action",        "session_facts",
    "set_glass",         "set_login_item",
    "show_launch_hud",   "show_surface",
    "summon_pos",        "tray_status",
    "tutorial_pad",      "update_settings",
    "update_status",     "update_supported",
};

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CommandRegistry, TheTableHoldsExactlyEveryCommand) {
    EXPECT_EQ(sorted(build_command_table(testing::no_services()).names()), kEveryCommand);
}

TEST(CommandRegistry, TheTestRigsAnswerEveryCommandOfTheRegistry) {
    // A name the rig's table lacks is answered "Command {name} not found".
    testing::SurfacesApp surfaces;
    EXPECT_EQ(sorted(surfaces.table.names()), kEveryCommand);
    testing::ShellApp shell;
    EXPECT_EQ(sorted(shell.table.names()), kEveryCommand);
}

}  // namespace
}  // namespace gyrolune::shell
