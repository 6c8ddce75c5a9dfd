// The desktop session on the real platform: locking falls through logind, the screen saver service
// and xdg-screensaver; capturing asks the screenshot portal, then the known tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "linux_test_support.h"
#include "session_rig.h"

namespace gyrolune::testing {
namespace {

namespace fs = std::filesystem;
using platform::linux_session::PortalCapture;

TEST_F(SessionRig, LockingFallsThroughToTheScreenSaverServiceThenToXdgScreensaver) {
    script("xdg-screensaver", "exit 0");
    {
        int locks = 0;
        FakeService saver(
            "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", kScreenSaverXml,
            [&](GDBusConnection*, const char* method, GVariant*, GDBusMethodInvocation* call) {
                if (std::string_view(method) == "Lock") ++locks;
                g_dbus_method_invocation_return_value(call, nullptr);
            });
        ASSERT_TRUE(saver.owned());
        Status locked = session_->lock_screen();
        ASSERT_TRUE(locked.ok()) << locked.error();
        EXPECT_EQ(locks, 1);
        EXPECT_EQ(args_of("xdg-screensaver"), "") << "the service took it";
    }

    Status locked = session_->lock_screen();
    ASSERT_TRUE(locked.ok()) << locked.error();
    EXPECT_EQ(args_of("xdg-screensaver"), "lock\n");
}

TEST_F(SessionRig, WhenNothingLocksTheErrorNamesEveryWayTried) {
    script("xdg-screensaver", "echo 'no screensaver found' >&2; exit 4");
    Status locked = session_->lock_screen();
    ASSERT_FALSE(locked.ok());
    EXPECT_NE(locked.error().find("logind: "), std::string::npos) << locked.error();
    EXPECT_NE(locked.error().find("screen saver: "), std::string::npos) << locked.error();
    EXPECT_NE(locked.error().find("xdg-screensaver: no screensaver found"), std::string::npos)
        << locked.error();

    fs::remove(bin_ / "xdg-screensaver");
    locked = session_->lock_screen();
    ASSERT_FALSE(locked.ok());
    EXPECT_NE(locked.error().find("xdg-screensaver: "), std::string::npos) << locked.error();
}

// A portal that answers every request at once with `response` and, on success, `uri`.
FakeService::Handler portal_answering(guint32 response, std::string uri,
                                      std::vector<std::string>& seen) {
    return [response, uri, &seen](GDBusConnection* bus, const char*, GVariant* args,
                                  GDBusMethodInvocation* call) {
        const char* parent = nullptr;
        GVariant* options = nullptr;
        g_variant_get(args, "(&s@a{sv})", &parent, &options);
        const char* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        gboolean interactive = FALSE;
        g_variant_lookup(options, "interactive", "b", &interactive);
        seen.push_back(std::string("interactive=") + (interactive ? "true" : "false"));
        std::string sender = g_dbus_method_invocation_get_sender(call) + 1;
        for (char& c : sender) {
            if (c == '.') c = '_';
        }
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        g_variant_unref(options);
        const std::string destination = g_dbus_method_invocation_get_sender(call);
        g_dbus_method_invocation_return_value(call, g_variant_new("(o)", path.c_str()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        if (!uri.empty())
            g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(uri.c_str()));
        g_dbus_connection_emit_signal(bus, destination.c_str(), path.c_str(),
                                      "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", response, &results), nullptr);
    };
}

using Kind = platform::CaptureOutcome::Kind;

TEST_F(SessionRig, TheScreenshotPortalIsAskedFirst) {
    script("maim", "exit 0");
    std::vector<std::string> seen;
    FakeService portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       kPortalXml, portal_answering(0, "file:///tmp/picked.png", seen));
    ASSERT_TRUE(portal.owned());
    EXPECT_TRUE(platform::linux_session::portal_available());
    EXPECT_TRUE(session_->can_capture_selection());

    auto shot = session_->capture_selection();
    ASSERT_EQ(shot.kind, Kind::saved) << shot.text;
    EXPECT_EQ(shot.text, "file:///tmp/picked.png");
    EXPECT_EQ(seen, (std::vector<std::string>{"interactive=true"}));
    EXPECT_EQ(args_of("maim"), "") << "no tool after the portal answered";
}

TEST_F(SessionRig, ACancelAtThePortalIsACancelAndStartsNoTool) {
    script("maim", "exit 0");
    std::vector<std::string> seen;
    FakeService portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       kPortalXml, portal_answering(1, "", seen));
    ASSERT_TRUE(portal.owned());
    auto shot = session_->capture_selection();
    EXPECT_EQ(shot.kind, Kind::cancelled) << shot.text;
    EXPECT_EQ(args_of("maim"), "");
}

TEST_F(SessionRig, WithoutAPortalTheFirstInstalledToolTakesIt) {
    EXPECT_FALSE(platform::linux_session::portal_available());
    EXPECT_FALSE(session_->can_capture_selection()) << "no portal and an empty PATH";

    // maim and scrot save where they are told; import is later in the list.
    script("scrot", "exit 0");
    script("maim", "shift; : > \"$1\"");
    script("import", "exit 0");
    EXPECT_TRUE(session_->can_capture_selection());
    const std::string folder = (root_ / "Pictures").string();
    auto shot = platform::linux_session::capture_with_tools(*tools_, folder);
    ASSERT_EQ(shot.kind, Kind::saved) << shot.text;
    EXPECT_EQ(fs::path(shot.text).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(shot.text).filename().string().rfind("截图 ", 0), 0u) << shot.text;
    EXPECT_TRUE(fs::exists(shot.text));
    EXPECT_EQ(args_of("maim"), "--select " + shot.text + "\n");
    EXPECT_EQ(args_of("scrot"), "");
    auto again = platform::linux_session::capture_with_tools(*tools_, folder);
    ASSERT_EQ(again.kind, Kind::saved) << again.text;
    EXPECT_NE(again.text, shot.text) << "a second picture in the same second keeps the first";
    EXPECT_TRUE(fs::exists(shot.text));

    // A tool that chooses its own place is named instead.
    script("gnome-screenshot", "exit 0");
    auto named = platform::linux_session::capture_with_tools(*tools_, folder);
    EXPECT_EQ(named.kind, Kind::saved);
    EXPECT_EQ(named.text, "gnome-screenshot");
    EXPECT_EQ(args_of("gnome-screenshot"), "--area\n");
    EXPECT_EQ(args_of("maim"), "--select " + shot.text + "\n--select " + again.text + "\n")
        << "no second selector once one has run";
}

// How a tool's end is told: a dropped selection (in the tools' own words, or nothing saved where
// the tool was told) is a cancel, anything else a failure; the user is told only of failures.
TEST_F(SessionRig, AToolsEndIsACancelAFailureOrATimeOut) {
    struct Case {
        const char* name;
        const char* tool;
        const char* body;
        Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"maim's cancel", "maim",
         "echo 'Selection was cancelled by keystroke or right-click.' >&2; exit 1", Kind::cancelled,
         "maim: Selection was cancelled by keystroke or right-click."},
        {"scrot's abort", "scrot", "echo 'scrot: Key was pressed, aborting selection' >&2; exit 1",
         Kind::cancelled, "scrot: scrot: Key was pressed, aborting selection"},
        {"told where, saved nothing", "flameshot", "exit 0", Kind::cancelled,
         "flameshot: nothing saved"},
        {"no display", "maim", "echo 'cannot open display' >&2; exit 1", Kind::failed,
         "maim: cannot open display"},
        {"silent failure", "import", "exit 3", Kind::failed, "import: exit status 3"},
        {"killed", "import", "kill -9 $$", Kind::failed, "import: killed by signal 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(bin_);
        fs::create_directories(bin_);
        script(c.tool, c.body);
        auto shot = platform::linux_session::capture_with_tools(*tools_, (root_ / "P").string());
        EXPECT_EQ(shot.kind, c.kind) << shot.text;
        EXPECT_EQ(shot.text, c.text);
    }
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    auto none = session_->capture_selection();
    EXPECT_EQ(none.kind, Kind::failed);
    EXPECT_NE(none.text.find("no screenshot tool"), std::string::npos) << none.text;
}

// xdg-screensaver on the search path locks only through a locker it knows; by itself (openbox, a
// bare X session) it answers that it cannot, so it is no way to lock.
TEST_F(SessionRig, XdgScreensaverCountsOnlyWithALockerBehindIt) {
    GYROLUNE_REQUIRE_DISPLAY();
    script("xdg-screensaver", "exit 1");
    EXPECT_FALSE(session_->can_lock_screen()) << "the tool alone";

    for (const char* name :
         {"org.gnome.ScreenSaver", "org.mate.ScreenSaver", "org.cinnamon.ScreenSaver"}) {
        SCOPED_TRACE(name);
        FakeService saver(
            name, "/", kScreenSaverXml,
            [](GDBusConnection*, const char*, GVariant*, GDBusMethodInvocation* call) {
                g_dbus_method_invocation_return_value(call, nullptr);
            });
        ASSERT_TRUE(saver.owned());
        EXPECT_TRUE(session_->can_lock_screen());
    }
    EXPECT_FALSE(session_->can_lock_screen()) << "the screen savers gone";

    // The X lockers mark the root window while they run; their command must be there too.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Window root = DefaultRootWindow(display);
    for (const auto& [property, command] :
         {std::pair{"_SCREENSAVER_VERSION", "xscreensaver-command"},
          std::pair{"Xautolock_SEMAPHORE_PID", "xautolock"}}) {
        SCOPED_TRACE(property);
        const Atom atom = XInternAtom(display, property, False);
        const unsigned char value[] = "5";
        XChangeProperty(display, root, atom, XA_STRING, 8, PropModeReplace, value, 1);
        XSync(display, False);
        EXPECT_FALSE(session_->can_lock_screen()) << "no " << command << " to send it the lock";
        script(command, "exit 0");
        EXPECT_TRUE(session_->can_lock_screen());
        fs::remove(bin_ / command);
        XDeleteProperty(display, root, atom);
        XSync(display, False);
        EXPECT_FALSE(session_->can_lock_screen()) << "the locker ended";
    }
}

constexpr const char* kNotificationsXml = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
  <arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
  <arg type="u" direction="out"/></method></interface></node>)";

TEST_F(SessionRig, NotificationsGoToTheServiceWhereOneAnswers) {
    Status none = session_->notify("锁不了屏幕", "原因记在日志里");
    ASSERT_FALSE(none.ok()) << "no notification service";
    EXPECT_EQ(none.error().rfind("notification: ", 0), 0u) << none.error();

    std::vector<std::string> seen;
    FakeService service(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications", kNotificationsXml,
        [&](GDBusConnection*, const char*, GVariant* args, GDBusMethodInvocation* call) {
            const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            guint32 replaces = 0;
            gint32 expire = 0;
            g_variant_get(args, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                          nullptr, nullptr, &expire);
            seen.push_back(std::string(app) + "|" + summary + "|" + body);
            g_dbus_method_invocation_return_value(call, g_variant_new("(u)", 7u));
        });
    ASSERT_TRUE(service.owned());
    Status told = session_->notify("锁不了屏幕", "原因记在日志里");
    ASSERT_TRUE(told.ok()) << told.error();
    EXPECT_EQ(seen, (std::vector<std::string>{"GyroLune|锁不了屏幕|原因记在日志里"}));
}

// A tool's picture goes to the folder the session is told at that capture (the user's named
// folder, by the rule the folder actions follow), never to one it works out itself.
TEST_F(SessionRig, ToolCapturesGoToTheFolderTheSessionIsGiven) {
    script("maim", "shift; : > \"$1\"");
    pictures_ = (root_ / "图片").string();
    auto shot = session_->capture_selection();
    ASSERT_EQ(shot.kind, Kind::saved) << shot.text;
    EXPECT_EQ(fs::path(shot.text).parent_path(), root_ / "图片");
    EXPECT_TRUE(fs::exists(shot.text));

    pictures_.reset();
    auto homeless = session_->capture_selection();
    ASSERT_EQ(homeless.kind, Kind::failed);
    EXPECT_NE(homeless.text.find("找不到个人文件夹"), std::string::npos) << homeless.text;
    EXPECT_EQ(args_of("maim"), "--select " + shot.text + "\n") << "no tool without a folder";
}

}  // namespace
}  // namespace gyrolune::testing
