// The rig of the session tests: services (the screen savers, the portal, notifications) as fakes
// owned on the test's private session bus, tools as scripts on a PATH of the test's own, and the
// kind of session the code sees (X11 unless a case asks for Wayland).
#pragma once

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
#include <utility>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/linux/session/session_parts.h"
#include "platform/linux/system/system_parts.h"
#include "platform/session.h"

namespace gyrolune::testing {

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

// A PATH holding only the test's scripts, the logind bus out of reach and an X11 session, all
// restored afterwards.
class SessionRig : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
        folder_.emplace("session");
        root_ = folder_->root();
        bin_ = root_ / "bin";
        std::filesystem::create_directories(bin_);
        saved_path_ = g_getenv("PATH") ? g_getenv("PATH") : "";
        const char* system_bus = g_getenv("DBUS_SYSTEM_BUS_ADDRESS");
        saved_system_bus_ = system_bus ? std::optional<std::string>(system_bus) : std::nullopt;
        for (const char* name : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP"}) {
            const char* value = g_getenv(name);
            saved_session_.emplace_back(name,
                                        value ? std::optional<std::string>(value) : std::nullopt);
        }
        as_wayland_session(false);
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
        for (const auto& [name, value] : saved_session_) {
            if (value) {
                g_setenv(name.c_str(), value->c_str(), TRUE);
            } else {
                g_unsetenv(name.c_str());
            }
        }
        if (saved_system_bus_) {
            g_setenv("DBUS_SYSTEM_BUS_ADDRESS", saved_system_bus_->c_str(), TRUE);
        } else {
            g_unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
    }

    // What the session code sees: a Wayland session (with no compositor to reach), or X11.
    static void as_wayland_session(bool wayland) {
        g_setenv("XDG_SESSION_TYPE", wayland ? "wayland" : "x11", TRUE);
        g_unsetenv("WAYLAND_DISPLAY");
    }

    // A script that appends its arguments to `{name}.args`, then runs `body`.
    void script(const std::string& name, const std::string& body) {
        const std::filesystem::path p = bin_ / name;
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
    std::filesystem::path root_, bin_;
    std::string saved_path_;
    std::optional<std::string> saved_system_bus_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_session_;
    std::unique_ptr<platform::ToolRunner> tools_;
    std::optional<std::string> pictures_ = "/nonexistent/Pictures";  // what the session is told
    std::unique_ptr<platform::Session> session_;
};

}  // namespace gyrolune::testing
