// The desktop session on the real platform: locking falls through logind, the screen saver service
// and xdg-screensaver; capturing asks the screenshot portal, then the known tools. The services are
// fakes owned on the test's private session bus; the tools are scripts on a PATH of the test's own.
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

TEST_F(SessionRig, TheScreenshotPortalIsAskedFirst) {
    script("maim", "exit 0");
    std::vector<std::string> seen;
    FakeService portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       kPortalXml, portal_answering(0, "file:///tmp/picked.png", seen));
    ASSERT_TRUE(portal.owned());
    EXPECT_TRUE(platform::linux_session::portal_available());
    EXPECT_TRUE(session_->can_capture_selection());

    auto shot = session_->capture_selection();
    ASSERT_TRUE(shot.ok()) << shot.error();
    EXPECT_EQ(shot.value(), "file:///tmp/picked.png");
    EXPECT_EQ(seen, (std::vector<std::string>{"interactive=true"}));
    EXPECT_EQ(args_of("maim"), "") << "no tool after the portal answered";
}

TEST_F(SessionRig, ACancelAtThePortalStartsNoTool) {
    script("maim", "exit 0");
    std::vector<std::string> seen;
    FakeService portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       kPortalXml, portal_answering(1, "", seen));
    ASSERT_TRUE(portal.owned());
    auto shot = session_->capture_selection();
    ASSERT_FALSE(shot.ok());
    EXPECT_EQ(shot.error(), "cancelled");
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
    ASSERT_TRUE(shot.ok()) << shot.error();
    EXPECT_EQ(fs::path(shot.value()).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(shot.value()).filename().string().rfind("截图 ", 0), 0u) << shot.value();
    EXPECT_TRUE(fs::exists(shot.value()));
    EXPECT_EQ(args_of("maim"), "--select " + shot.value() + "\n");
    EXPECT_EQ(args_of("scrot"), "");
    auto again = platform::linux_session::capture_with_tools(*tools_, folder);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_NE(again.value(), shot.value()) << "a second picture in the same second keeps the first";
    EXPECT_TRUE(fs::exists(shot.value()));

    // A tool that chooses its own place is named instead; a cancel ends the capture there.
    script("gnome-screenshot", "exit 0");
    EXPECT_EQ(platform::linux_session::capture_with_tools(*tools_, folder).value(),
              "gnome-screenshot");
    EXPECT_EQ(args_of("gnome-screenshot"), "--area\n");
    script("gnome-screenshot", "echo 'selection cancelled' >&2; exit 1");
    auto cancelled = platform::linux_session::capture_with_tools(*tools_, folder);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error(), "gnome-screenshot: selection cancelled");
    EXPECT_EQ(args_of("maim"), "--select " + shot.value() + "\n--select " + again.value() + "\n")
        << "no second selector after a cancel";
}

// A tool's picture goes to the folder the session is told at that capture (the user's named
// folder, by the rule the folder actions follow), never to one it works out itself.
TEST_F(SessionRig, ToolCapturesGoToTheFolderTheSessionIsGiven) {
    script("maim", "shift; : > \"$1\"");
    pictures_ = (root_ / "图片").string();
    auto shot = session_->capture_selection();
    ASSERT_TRUE(shot.ok()) << shot.error();
    EXPECT_EQ(fs::path(shot.value()).parent_path(), root_ / "图片");
    EXPECT_TRUE(fs::exists(shot.value()));

    pictures_.reset();
    auto homeless = session_->capture_selection();
    ASSERT_FALSE(homeless.ok());
    EXPECT_NE(homeless.error().find("找不到个人文件夹"), std::string::npos) << homeless.error();
    EXPECT_EQ(args_of("maim"), "--select " + shot.value() + "\n") << "no tool without a folder";
}

}  // namespace
}  // namespace gyrolune::testing
