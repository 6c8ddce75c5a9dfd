// The permission report and the permission panes, through the commands as the page calls them.
#include <gtest/gtest.h>

#include "gesture/listening.h"
#include "platform/fake/fake_login_item.h"
#include "platform/fake/fake_permissions.h"
#include "shell/permissions.h"
#include "support/log_env.h"
#include "support/shell_app.h"

namespace gyrolune::shell {
namespace {

struct PermissionShell {
    PermissionShell() {
        services.permissions = &permissions;
        services.login_item = &program;
        register_permission_commands(shell.table, services);
        gesture::LISTENING = false;
    }
    ~PermissionShell() { gesture::LISTENING = false; }

    platform::fake::FakePermissions permissions;
    platform::fake::FakeLoginItemHost program;
    AccessServices services;
    testing::ShellApp shell{app::CommandTable{}};
};

TEST(Permissions, TheStatusReadsEveryValueAfreshAtEveryCall) {
    PermissionShell p;
    EXPECT_EQ(
        p.shell.call("permission_status").value(),
        R"({"accessibility":false,"inputMonitoring":false,"shortcutRegistered":false,"gestureListening":false})");

    // A grant, a registered shortcut and a running tap, each seen by the next call.
    struct Step {
        std::function<void()> change;
        std::string answer;
    };
    const std::vector<Step> steps = {
        {[&] { p.shell.state.shortcut_registration.set(true); },
         R"({"accessibility":false,"inputMonitoring":false,"shortcutRegistered":true,"gestureListening":false})"},
        {[&] { p.permissions.input_monitoring_granted = true; },
         R"({"accessibility":false,"inputMonitoring":true,"shortcutRegistered":true,"gestureListening":false})"},
        {[&] { p.permissions.accessibility_granted = true; },
         R"({"accessibility":true,"inputMonitoring":true,"shortcutRegistered":true,"gestureListening":false})"},
        {[&] { gesture::LISTENING = true; },
         R"({"accessibility":true,"inputMonitoring":true,"shortcutRegistered":true,"gestureListening":true})"},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(p.shell.call("permission_status").value(), s.answer);
    }
    EXPECT_EQ(p.permissions.accessibility_requests + p.permissions.input_monitoring_requests, 0)
        << "reading the status never prompts";
}

// The session's facts and the summon shortcut's route, as the panes read them; the desktop's own
// words for the key it chose pass through as a JSON string; whether the key was taken and whether
// the dial's glass shows the desktop through come along, so no text names keys that another
// program holds or promises glass the desktop cannot draw.
TEST(Permissions, SessionFactsTellTheSessionTheKeysAndTheShortcutsRoute) {
    using platform::ShortcutRoute;
    struct Case {
        platform::SessionFacts facts;
        ShortcutRoute route;
        std::string trigger;
        bool registered;
        bool glass;  // native glass beneath the overlay
        std::string answer;
    };
    const std::vector<Case> cases = {
        {{},
         ShortcutRoute::grab,
         "",
         true,
         true,
         R"({"wayland":false,"keys":"xtest","frontApp":true,"shortcutRoute":"grab","shortcutTrigger":"","shortcutRegistered":true,"dialGlass":true})"},
        {{},
         ShortcutRoute::grab,
         "",
         false,
         false,
         R"({"wayland":false,"keys":"xtest","frontApp":true,"shortcutRoute":"grab","shortcutTrigger":"","shortcutRegistered":false,"dialGlass":false})"},
        {{true, "virtual-keyboard", true},
         ShortcutRoute::xwayland,
         "",
         true,
         true,
         R"({"wayland":true,"keys":"virtual-keyboard","frontApp":true,"shortcutRoute":"xwayland","shortcutTrigger":"","shortcutRegistered":true,"dialGlass":true})"},
        {{true, "remote-desktop", false},
         ShortcutRoute::portal,
         "Meta+Shift+\"D\"",
         true,
         false,
         R"({"wayland":true,"keys":"remote-desktop","frontApp":false,"shortcutRoute":"portal","shortcutTrigger":"Meta+Shift+\"D\"","shortcutRegistered":true,"dialGlass":false})"},
        {{true, "none", false},
         ShortcutRoute::command,
         "",
         false,
         false,
         R"({"wayland":true,"keys":"none","frontApp":false,"shortcutRoute":"command","shortcutTrigger":"","shortcutRegistered":false,"dialGlass":false})"},
    };
    for (const Case& c : cases) {
        PermissionShell p;
        p.permissions.facts = c.facts;
        p.shell.platform.fake_shortcut().route_as = c.route;
        p.shell.platform.fake_shortcut().trigger_as = c.trigger;
        p.shell.state.shortcut_registration.set(c.registered);
        p.shell.platform.fake_glass().support = c.glass;
        EXPECT_EQ(p.shell.call("session_facts").value(), c.answer);
    }
}

TEST(Permissions, OnlyTheThreeKnownKindsReachThePlatform) {
    struct Case {
        std::string args;
        bool known;
    };
    const std::vector<Case> cases = {
        {R"({"kind":"accessibility"})", true},
        {R"({"kind":"input-monitoring"})", true},
        {R"({"kind":"login-items"})", true},
        {R"({"kind":"Accessibility"})", false},
        {R"({"kind":"input_monitoring"})", false},
        {R"({"kind":" login-items"})", false},
        {R"({"kind":""})", false},
        {R"({"kind":"x-apple.systempreferences:com.apple.preference.security"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        PermissionShell p;
        const auto r = p.shell.call("open_permission_settings", c.args);
        if (c.known) {
            EXPECT_EQ(r.value(), "null");
            EXPECT_EQ(p.permissions.opened.size(), 1u);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), "未知权限类型");
            EXPECT_TRUE(p.permissions.opened.empty()) << "nothing is opened for an unknown kind";
        }
    }
}

TEST(Permissions, ThePlatformsReasonIsAnsweredUnchanged) {
    PermissionShell p;
    p.permissions.open_error = "Linux 上没有可以打开的授权页";
    const auto r = p.shell.call("open_permission_settings", R"({"kind":"accessibility"})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Linux 上没有可以打开的授权页");

    const auto missing = p.shell.call("open_permission_settings", "{}");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              "invalid args `kind` for command `open_permission_settings`: command "
              "open_permission_settings "
              "missing required key kind");
}

// The permission pane shows where the log really is: XDG_STATE_HOME moves it, and without a home
// there is no log file to name.
TEST(Permissions, TheLogPathIsTheOneTheLogIsWrittenTo) {
    PermissionShell p;
    testing::TempHome home;
    const std::string root = home.root().string();
    struct Case {
        std::optional<std::string> home, state;
        std::string answer;
    };
    const Case cases[] = {
        {root, std::nullopt, "\"" + root + "/.local/state/gyrolune/gyrolune-gesture.log\""},
        {root, "/srv/state", "\"/srv/state/gyrolune/gyrolune-gesture.log\""},
        {std::nullopt, "/srv/state", "null"},
    };
    for (const Case& c : cases) {
        testing::ScopedEnv::set("HOME", c.home);
        testing::ScopedEnv::set("XDG_STATE_HOME", c.state);
        EXPECT_EQ(p.shell.call("log_path").value(), c.answer);
    }
}

}  // namespace
}  // namespace gyrolune::shell
