// The summon shortcut through the desktop portal's global shortcuts, against the tests' own portal
// (tools/desktop_stand_in portal) on the case's private session bus: the global-shortcut contract,
// then what a real portal rarely plays: signals and answers of another type, a portal that never
// answers, and a current portal that serves only programs that registered their app id.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../contracts/shortcut_contract.h"
#include "../support/log_env.h"
#include "linux_test_support.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/portal/portal_global_shortcut.h"
#include "platform/linux/portal/portal_registry.h"
#include "remote_desktop_rig.h"

namespace gyrolune::testing {
namespace {

using namespace std::chrono_literals;
namespace handle = platform::handle;
using platform::linux_portal::PortalGlobalShortcut;
using platform::linux_portal::ShortcutDeadlines;
using platform::linux_portal::StandIn;

// The fallback of a Wayland client: no key can be taken before the portal answers.
class NoKeyGrab final : public platform::GlobalShortcut {
  public:
    void set_handler(platform::ShortcutHandler) override {}
    Status register_shortcut(const platform::Accelerator&) override { return fail("no grab"); }
    Status unregister_shortcut(const platform::Accelerator&) override { return fail("no grab"); }
    bool is_registered(const platform::Accelerator&) override { return false; }
    platform::ShortcutRoute route() override { return platform::ShortcutRoute::command; }
};

// The service on the bus of a stand-in portal started with `args` ("TRIGGER [REFUSAL]").
struct PortalShortcutRig {
    static std::string unavailable() {
        const handle::Object<GDBusConnection> bus(
            g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        return bus ? "" : "no session bus (run under tools/with-display --private)";
    }
    explicit PortalShortcutRig(std::vector<std::string> args = {"Ctrl+Alt+G"},
                               ShortcutDeadlines deadlines = {})
        : portal("portal", dir.root().string() + "/record", std::move(args)),
          bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        EXPECT_TRUE(portal.ready());
        shortcut = PortalGlobalShortcut::open(bus.get(), std::make_unique<NoKeyGrab>(), deadlines);
        shortcut->set_route_handler([this] { ++route_changes; });
        EXPECT_TRUE(spin_until([this] { return route_changes > 0; }, 20s))
            << "the portal was never found";
    }

    platform::GlobalShortcut& service() { return *shortcut; }
    // The desktop's press of its key, once the binding reached it.
    void type(const platform::Accelerator& a) {
        ASSERT_EQ(a, kSuperShiftD);
        ASSERT_TRUE(settle_until([this] { return has(portal.record(), "toggle-dial "); }));
        ASSERT_TRUE(portal.tell("press toggle-dial"));
    }
    bool settle_until(const std::function<bool()>& done) { return spin_until(done, 10s); }
    void settle() { spin_for(300ms); }
    bool bound_to(const std::string& trigger) {
        return settle_until([&] { return shortcut->chosen_trigger() == trigger; });
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    TempHome home;  // the app log
    TempDir dir;
    StandIn portal;
    handle::Object<GDBusConnection> bus;
    std::unique_ptr<platform::GlobalShortcut> shortcut;
    int route_changes = 0;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Portal, ShortcutContract, PortalShortcutRig);

namespace {

std::string log_of(const PortalShortcutRig& rig) {
    return TempHome::read(rig.home.log_file());
}

// Where no portal runs, any program can take its name and send what it likes: a signal of
// another type is refused and logged, and the ones after it are taken as before.
TEST(PortalGlobalShortcut, SignalsOfAnotherTypeAreRefusedAndTheServiceGoesOn) {
    if (const std::string why = PortalShortcutRig::unavailable(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* command;
        const char* logged;
    } cases[] = {
        {"bad-press", "portal: an Activated of type (s) refused"},
        {"bad-change", "portal: a ShortcutsChanged of type (s) refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PortalShortcutRig rig;
        std::vector<platform::KeyState> delivered;
        rig.service().set_handler([&](const platform::Accelerator&, platform::KeyState state,
                                      unsigned long) { delivered.push_back(state); });
        ASSERT_TRUE(rig.service().register_shortcut(kSuperShiftD).ok());
        ASSERT_TRUE(rig.bound_to("Ctrl+Alt+G"));
        ASSERT_TRUE(rig.portal.tell(c.command));
        ASSERT_TRUE(rig.settle_until([&] { return rig.has(log_of(rig), c.logged); }))
            << log_of(rig);
        EXPECT_TRUE(delivered.empty());
        EXPECT_EQ(rig.service().chosen_trigger(), "Ctrl+Alt+G");

        ASSERT_TRUE(rig.portal.tell("press toggle-dial"));
        ASSERT_TRUE(rig.settle_until([&] { return delivered.size() == 2; }));
        EXPECT_EQ(delivered[0], platform::KeyState::pressed);
        ASSERT_TRUE(rig.portal.tell("change Super+F12"));
        EXPECT_TRUE(rig.bound_to("Super+F12"));
    }
}

// A request the desktop never answers (or answers with something that is not an answer) has a
// deadline: the request is closed, and the summon is the toggle command, as the log says.
TEST(PortalGlobalShortcut, ARequestWithoutAnAnswerEndsAtItsDeadlineOnTheCommandRoute) {
    if (const std::string why = PortalShortcutRig::unavailable(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* portal;
        std::vector<const char*> logged;
    } cases[] = {
        {"session-silent", {"no session (no answer in 0.3 s)"}},
        {"bind-silent", {"binding refused (no answer in 0.3 s)"}},
        {"bad-response",
         {"portal: a Response to GlobalShortcuts.CreateSession of type (s) refused",
          "no session (no answer in 0.3 s)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portal);
        PortalShortcutRig rig({"Ctrl+Alt+G", c.portal}, {.session = 300ms, .binding = 300ms});
        const int before = rig.route_changes;
        ASSERT_TRUE(rig.service().register_shortcut(kSuperShiftD).ok());
        ASSERT_TRUE(rig.settle_until([&] {
            return rig.service().route() == platform::ShortcutRoute::command;
        })) << log_of(rig);
        EXPECT_GT(rig.route_changes, before) << "the route's change was not told";
        for (const char* logged : c.logged) EXPECT_TRUE(rig.has(log_of(rig), logged)) << logged;
        EXPECT_TRUE(rig.has(log_of(rig), "the summon is the command gyrolune --toggle-dial"));
        EXPECT_TRUE(rig.settle_until([&] { return rig.has(rig.portal.record(), "close "); }))
            << "no Request.Close: " << rig.portal.record();
        EXPECT_FALSE(rig.service().is_registered(kSuperShiftD));
    }
}

// A current portal serves a program outside a sandbox only once it registered its app id, which
// it does before its first session; without the id the desktop refuses, and the route says so.
TEST(PortalGlobalShortcut, TheAppIdIsRegisteredBeforeTheFirstSession) {
    if (const std::string why = PortalShortcutRig::unavailable(); !why.empty()) GTEST_SKIP() << why;
    {
        platform::linux_portal::set_host_app_id("org.gyrolune.GyroLune");
        PortalShortcutRig rig({"Ctrl+Alt+G", "unregistered"});
        ASSERT_TRUE(rig.service().register_shortcut(kSuperShiftD).ok());
        EXPECT_TRUE(rig.bound_to("Ctrl+Alt+G")) << log_of(rig);
        EXPECT_EQ(rig.portal.record(),
                  "register org.gyrolune.GyroLune\nsession\ntoggle-dial SHIFT+LOGO+d\n");
        EXPECT_EQ(rig.service().route(), platform::ShortcutRoute::portal);

        // A portal started anew knows nobody: it is told again before its first session.
        rig.portal.end(SIGTERM);
        ASSERT_TRUE(rig.settle_until(
            [&] { return rig.service().route() == platform::ShortcutRoute::command; }));
        StandIn again("portal", rig.dir.root().string() + "/again", {"Super+F12", "unregistered"});
        ASSERT_TRUE(again.ready());
        EXPECT_TRUE(rig.bound_to("Super+F12")) << log_of(rig);
        EXPECT_EQ(again.record(),
                  "register org.gyrolune.GyroLune\nsession\ntoggle-dial SHIFT+LOGO+d\n");
    }
    {
        platform::linux_portal::set_host_app_id("");
        PortalShortcutRig rig({"Ctrl+Alt+G", "unregistered"});
        ASSERT_TRUE(rig.service().register_shortcut(kSuperShiftD).ok());
        EXPECT_TRUE(rig.settle_until(
            [&] { return rig.service().route() == platform::ShortcutRoute::command; }));
        EXPECT_TRUE(rig.has(log_of(rig), "no session (An app id is required)")) << log_of(rig);
    }
}

}  // namespace
}  // namespace gyrolune::testing
