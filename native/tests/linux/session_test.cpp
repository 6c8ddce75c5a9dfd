// The desktop session on the real platform: locking falls through logind, the screen saver service
// and xdg-screensaver; capturing asks the screenshot portal, then the known tools. The services
// (the screen savers, the portal, notifications) are fakes owned on the test's private session bus;
// the tools are scripts on a PATH of the test's own.
#include "platform/linux/base/x11.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_dir.h"
#include "linux_test_support.h"
#include "platform/linux/session/session_parts.h"
#include "platform/linux/system/system_parts.h"
#include "platform/session.h"

namespace gyrolune::testing {
namespace {

namespace fs = std::filesystem;
using platform::linux_session::PortalCapture;

// A D-Bus object on its own connection and thread, owning a well-known name on the session bus.
class FakeService {
  public:
    using Handler = std::function<void(GDBusConnection*, const char* method, GVariant* args,
                                       GDBusMethodInvocation*)>;

    FakeService(std::string name, std::string path, std::string xml, Handler handler)
        : name_(std::move(name)),
          path_(std::move(path)),
          xml_(std::move(xml)),
          handler_(std::move(handler)) {
        std::mutex mu;
        std::unique_lock lock(mu);
        std::condition_variable ready;
        thread_ = std::thread([&] { run(mu, ready); });
        ready.wait(lock, [&] { return started_; });
    }

    ~FakeService() {
        if (loop_) {
            g_main_context_invoke(
                context_,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        }
        thread_.join();
    }

    bool owned() const { return owned_; }

  private:
    void run(std::mutex& mu, std::condition_variable& ready) {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusConnection* bus = address ? g_dbus_connection_new_for_address_sync(
                                             address,
                                             static_cast<GDBusConnectionFlags>(
                                                 G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr)
                                       : nullptr;
        g_free(address);
        guint registration = 0;
        if (bus) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
            static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
            registration = g_dbus_connection_register_object(
                bus, path_.c_str(), node->interfaces[0], &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply) {
                guint32 answer = 0;
                g_variant_get(reply, "(u)", &answer);
                owned_ = answer == 1;
                g_variant_unref(reply);
            }
            loop_ = g_main_loop_new(context_, FALSE);
        }
        {
            std::lock_guard lock(mu);
            started_ = true;
        }
        ready.notify_one();
        if (loop_) {
            g_main_loop_run(loop_);
            g_main_loop_unref(loop_);
        }
        if (bus) {
            g_dbus_connection_unregister_object(bus, registration);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    static void on_call(GDBusConnection* bus, const char*, const char*, const char*,
                        const char* method, GVariant* args, GDBusMethodInvocation* invocation,
                        gpointer self) {
        static_cast<FakeService*>(self)->handler_(bus, method, args, invocation);
    }

    std::string name_, path_, xml_;
    Handler handler_;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
    bool owned_ = false;
};

constexpr const char* kScreenSaverXml = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Lock"/></interface></node>)";
constexpr const char* kPortalXml = R"(<node><interface name="org.freedesktop.portal.Screenshot">
  <method name="Screenshot"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
  <arg type="o" direction="out"/></method></interface></node>)";

// A PATH holding only the test's scripts, the logind bus out of reach, both restored afterwards.
class SessionRig : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
        folder_.emplace("session");
        root_ = folder_->root();
        bin_ = root_ / "bin";
        fs::create_directories(bin_);
        saved_path_ = g_getenv("PATH") ? g_getenv("PATH") : "";
        const char* system_bus = g_getenv("DBUS_SYSTEM_BUS_ADDRESS");
        saved_system_bus_ = system_bus ? std::optional<std::string>(system_bus) : std::nullopt;
        g_setenv("PATH", bin_.c_str(), TRUE);
        // Never the machine's own session manager: this test must not lock anybody's screen.
        g_setenv("DBUS_SYSTEM_BUS_ADDRESS",
                 ("unix:path=" + (root_ / "no-system-bus").string()).c_str(), TRUE);
        tools_ = platform::linux_system::make_tool_runner();
        session_ = platform::build_session(*tools_, [this]() -> Result<std::string> {
            if (!pictures_) return fail("找不到个人文件夹");
            return *pictures_;
        });
    }

    void TearDown() override {
        if (root_.empty()) return;
        g_setenv("PATH", saved_path_.c_str(), TRUE);
        if (saved_system_bus_) {
            g_setenv("DBUS_SYSTEM_BUS_ADDRESS", saved_system_bus_->c_str(), TRUE);
        } else {
            g_unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
    }

    // A script that appends its arguments to `{name}.args`, then runs `body`.
    void script(const std::string& name, const std::string& body) {
        const fs::path p = bin_ / name;
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '"
                         << (root_ / (name + ".args")).string() << "'\n"
                         << body << "\n";
        ::chmod(p.c_str(), 0755);
    }
    std::string args_of(const std::string& name) {
        std::ifstream in(root_ / (name + ".args"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::optional<TempDir> folder_;  // made once the case can run
    fs::path root_, bin_;
    std::string saved_path_;
    std::optional<std::string> saved_system_bus_;
    std::unique_ptr<platform::ToolRunner> tools_;
    std::optional<std::string> pictures_ = "/nonexistent/Pictures";  // what the session is told
    std::unique_ptr<platform::Session> session_;
};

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
