// Locking the screen: logind first, then the screen saver service, then xdg-screensaver (argv);
// in a Wayland session with no screen saver of its desktop's own, swaylock.
#include "platform/linux/base/x11.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/session/session_parts.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_session {
namespace {

// Calls a method without arguments whose reply is not needed.
Status call_void(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                 const char* method) {
    handle::Error error;
    const handle::Variant reply(g_dbus_connection_call_sync(
        bus, name, path, interface, method, nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, error.out()));
    if (!reply) return fail(handle::message_of(error));
    return ok_status();
}

// The object path of this process's logind session.
Result<std::string> logind_session_path(GDBusConnection* bus) {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (!id || !*id || !g_utf8_validate(id, -1, nullptr))
        return std::string("/org/freedesktop/login1/session/auto");
    handle::Error error;
    const handle::Variant reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
        "GetSession", g_variant_new("(s)", id), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, error.out()));
    if (!reply) return fail(handle::message_of(error));
    const char* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    return std::string(path);
}

// Whether a client announces itself with `name` on the root window of the default display.
bool root_announces(const char* name) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (!is_x11(gdk)) return false;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return false;  // never named on this server: nobody set it
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 0, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return read == Success && type != 0;
}

bool on_path(const char* program) {
    return static_cast<bool>(handle::Chars(g_find_program_in_path(program)));
}

// The screen savers of desktops that lock through the session bus, asked by owner.
constexpr const char* kDesktopScreenSavers[] = {"org.freedesktop.ScreenSaver",
                                                "org.gnome.ScreenSaver", "org.mate.ScreenSaver",
                                                "org.cinnamon.ScreenSaver"};

// Whether the desktop's own screen saver runs: it is also what answers logind's Lock.
bool desktop_screen_saver_runs() {
    for (const char* name : kDesktopScreenSavers) {
        if (bus_name_has_owner(G_BUS_TYPE_SESSION, name)) return true;
    }
    return false;
}

// A Wayland session whose desktop has no screen saver of its own (sway and other wlroots
// compositors): logind's Lock is answered by nobody unless a daemon such as swayidle listens, and
// whether one does cannot be asked, so it would "succeed" with the screen unlocked. There the
// locker is run itself.
bool wayland_without_screen_saver() {
    return linux_host::wayland_session() && !desktop_screen_saver_runs();
}

Status lock_with_logind_or_screensaver(ToolRunner& tools) {
    Status logind = lock_with_logind();
    if (logind.ok()) return logind;
    Status saver = lock_with_screensaver();
    if (saver.ok()) return saver;
    Status tool = lock_with_xdg_screensaver(tools);
    if (tool.ok()) return tool;
    return fail(logind.error() + "; " + saver.error() + "; " + tool.error());
}

}  // namespace

Status lock_with_swaylock(ToolRunner& tools) {
    // -f: it goes to the background once the compositor has locked the session, so a good exit
    // means a locked screen.
    const ToolOutcome out = tools.run({"swaylock", "-f"}, kLockToolLimit);
    switch (out.state) {
        case ToolOutcome::State::exited:
            if (out.code == 0) return ok_status();
            {
                std::string reason(utf8::trim(utf8::lossy(out.err)));
                if (reason.empty()) reason = "exit status " + std::to_string(out.code);
                return fail("swaylock: " + reason);
            }
        case ToolOutcome::State::signalled:
            return fail("swaylock: killed by signal " + std::to_string(out.code));
        case ToolOutcome::State::timed_out:
            return fail("swaylock: the session was not locked in time");
        case ToolOutcome::State::not_started:
            break;
    }
    return fail("swaylock: " + out.start_error);
}

Status lock_session(ToolRunner& tools) {
    if (wayland_without_screen_saver()) {
        if (on_path("swaylock")) return lock_with_swaylock(tools);
        return fail("no screen saver of the desktop's own and no swaylock in this Wayland session");
    }
    return lock_with_logind_or_screensaver(tools);
}

bool session_can_lock() {
    if (wayland_without_screen_saver()) return on_path("swaylock");
    if (bus_name_available(G_BUS_TYPE_SYSTEM, "org.freedesktop.login1") ||
        bus_name_available(G_BUS_TYPE_SESSION, "org.freedesktop.ScreenSaver"))
        return true;
    return xdg_screensaver_can_lock();
}

bool xdg_screensaver_can_lock() {
    if (!on_path("xdg-screensaver")) return false;
    // The screen savers it hands the lock to over the session bus (asked by owner, as it does).
    for (const char* name :
         {"org.gnome.ScreenSaver", "org.mate.ScreenSaver", "org.cinnamon.ScreenSaver"}) {
        if (bus_name_has_owner(G_BUS_TYPE_SESSION, name)) return true;
    }
    // The X lockers it commands: each daemon marks the root window while it runs.
    if (on_path("xscreensaver-command") && root_announces("_SCREENSAVER_VERSION")) return true;
    return on_path("xautolock") && root_announces("Xautolock_SEMAPHORE_PID");
}

Status lock_with_logind() {
    handle::Error error;
    const handle::Object<GDBusConnection> bus(
        g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out()));
    if (!bus) return fail(std::string("logind: ") + handle::message_of(error));
    auto path = logind_session_path(bus.get());
    if (!path.ok()) return fail("logind: " + path.error());
    if (Status s = call_void(bus.get(), "org.freedesktop.login1", path.value().c_str(),
                             "org.freedesktop.login1.Session", "Lock");
        !s.ok())
        return fail("logind: " + s.error());
    return ok_status();
}

Status lock_with_screensaver() {
    handle::Error error;
    const handle::Object<GDBusConnection> bus(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus) return fail(std::string("screen saver: ") + handle::message_of(error));
    Status s = call_void(bus.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "Lock");
    if (!s.ok()) return fail("screen saver: " + s.error());
    return ok_status();
}

Status lock_with_xdg_screensaver(ToolRunner& tools) {
    const ToolOutcome out = tools.run({"xdg-screensaver", "lock"}, kLockToolLimit);
    switch (out.state) {
        case ToolOutcome::State::exited:
            if (out.code == 0) return ok_status();
            {
                std::string reason(utf8::trim(utf8::lossy(out.err)));
                if (reason.empty()) reason = "exit status " + std::to_string(out.code);
                return fail("xdg-screensaver: " + reason);
            }
        case ToolOutcome::State::signalled:
            return fail("xdg-screensaver: killed by signal " + std::to_string(out.code));
        case ToolOutcome::State::timed_out:
            return fail("xdg-screensaver: did not finish in time");
        case ToolOutcome::State::not_started:
            break;
    }
    return fail("xdg-screensaver: " + out.start_error);
}

}  // namespace gyrolune::platform::linux_session
