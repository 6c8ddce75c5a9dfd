// Capturing a region of the screen: the desktop's screenshot portal, else the first known tool on
// the search path that works in this session (argv, never a shell).
#include <gio/gio.h>
#include <unistd.h>
#include <wlr-screencopy-unstable-v1-client-protocol.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/base/handles.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/session/session_parts.h"
#include "platform/linux/wayland/connection.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_session {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// Errors that say the portal (or its screenshot part) is not there, rather than that it failed.
bool means_absent(const GError* error) {
    if (!error || error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_NO_REPLY:
            return true;
        default:
            return false;
    }
}

struct Waiter {
    GMainContext* context = nullptr;
    bool answered = false;
    bool timed_out = false;
    guint32 response = 2;
    std::string uri;
};

void on_response(GDBusConnection*, const char*, const char*, const char*, const char*,
                 GVariant* parameters, gpointer data) {
    auto* w = static_cast<Waiter*>(data);
    handle::Variant results;
    g_variant_get(parameters, "(u@a{sv})", &w->response, results.out());
    const char* uri = nullptr;
    if (results && g_variant_lookup(results.get(), "uri", "&s", &uri) && uri) w->uri = uri;
    w->answered = true;
    g_main_context_wakeup(w->context);
}

gboolean on_timeout(gpointer data) {
    auto* w = static_cast<Waiter*>(data);
    w->timed_out = true;
    return G_SOURCE_REMOVE;
}

// The request object the portal will answer on for `token` (its documented naming).
std::string request_path(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string next_token() {
    static std::atomic<unsigned> counter{0};
    return "gyrolune" + std::to_string(static_cast<unsigned>(getpid())) + "_" +
           std::to_string(++counter);
}

guint subscribe(GDBusConnection* bus, const std::string& path, Waiter& w) {
    return g_dbus_connection_signal_subscribe(bus, kPortalName, "org.freedesktop.portal.Request",
                                              "Response", path.c_str(), nullptr,
                                              G_DBUS_SIGNAL_FLAGS_NONE, on_response, &w, nullptr);
}

// Listening for the portal's answer on one request path, until it goes.
class Subscription {
  public:
    Subscription(GDBusConnection* bus, Waiter& w) : bus_(bus), waiter_(w) {}
    ~Subscription() { end(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void listen(const std::string& path) {
        end();
        id_ = subscribe(bus_, path, waiter_);
    }
    void end() {
        if (id_) g_dbus_connection_signal_unsubscribe(bus_, id_);
        id_ = 0;
    }

  private:
    GDBusConnection* bus_;
    Waiter& waiter_;
    guint id_ = 0;
};

// Asks the portal on a bus whose signals are dispatched to the calling thread's own context.
PortalCapture ask_portal(GDBusConnection* bus, Waiter& w) {
    const std::string token = next_token();
    std::string path = request_path(bus, token);
    Subscription subscription(bus, w);
    subscription.listen(path);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));

    handle::Error error;
    handle::Variant reply(g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
        g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, error.out()));
    if (!reply) {
        std::string why = std::string("portal: ") + handle::message_of(error);
        if (means_absent(error.get())) return {false, {}, std::move(why)};
        return {true, {CaptureOutcome::Kind::failed, std::move(why)}, {}};
    }
    const char* request = nullptr;
    g_variant_get(reply.get(), "(&o)", &request);
    if (request && path != request) {
        // An older portal that does not honour the token answers on a path of its own.
        path = request;
        subscription.listen(path);
    }
    reply.reset();

    {
        handle::AttachedSource timer(
            g_timeout_source_new(static_cast<guint>(kCaptureLimit.count())));
        g_source_set_callback(timer.get(), on_timeout, &w, nullptr);
        g_source_attach(timer.get(), w.context);
        while (!w.answered && !w.timed_out) g_main_context_iteration(w.context, TRUE);
    }
    subscription.end();

    using Kind = CaptureOutcome::Kind;
    if (!w.answered) return {true, {Kind::timed_out, "portal: no answer in time"}, {}};
    if (w.response == 0 && !w.uri.empty()) return {true, {Kind::saved, w.uri}, {}};
    if (w.response == 1) return {true, {Kind::cancelled, "portal: cancelled"}, {}};
    // The portal runs but could not take the picture itself (no backend for it, say).
    return {false, {}, "portal: the screenshot did not happen"};
}

// What the tools print when the user drops the selection (Escape, a right click): maim's "was
// cancelled", scrot's "aborting selection", gnome-screenshot's and slurp's "cancelled".
bool says_cancelled(std::string_view said) {
    std::string lower(said);
    for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
    return lower.find("cancel") != std::string::npos || lower.find("abort") != std::string::npos;
}

using Argv = std::vector<std::string>;
Argv gnome_screenshot(const std::string&, const std::string&) {
    return {"gnome-screenshot", "--area"};
}
Argv spectacle(const std::string&, const std::string&) {
    return {"spectacle", "--region", "--background"};
}
Argv grim(const std::string& file, const std::string& region) {
    return {"grim", "-g", region, file};
}
Argv xfce4_screenshooter(const std::string& file, const std::string&) {
    return {"xfce4-screenshooter", "--region", "--save", file};
}
Argv flameshot(const std::string& file, const std::string&) {
    return {"flameshot", "gui", "--path", file};
}
Argv maim(const std::string& file, const std::string&) {
    return {"maim", "--select", file};
}
Argv scrot(const std::string& file, const std::string&) {
    return {"scrot", "--select", file};
}
Argv import_tool(const std::string& file, const std::string&) {
    return {"import", file};
}

bool usable_here(const CaptureTool& tool, bool wayland) {
    if (!wayland) return tool.session != CaptureTool::Session::wayland;
    if (tool.session == CaptureTool::Session::x11) return false;
    if (!tool.picker.empty() && !handle::Chars(g_find_program_in_path(tool.picker[0].c_str())))
        return false;
    if (tool.session == CaptureTool::Session::wayland)
        // wlroots' screen copying, which grim reads the outputs with (sway and other wlroots
        // compositors; not GNOME's or KDE's).
        return linux_wayland::compositor_offers(zwlr_screencopy_manager_v1_interface);
    return true;
}

}  // namespace

namespace {

// Asks the bus whether `wanted` has an owner (`activatable` false) or is among the names it can
// start (true).
bool bus_lists(GDBusConnection* bus, const char* wanted, bool activatable) {
    handle::Variant reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        activatable ? "ListActivatableNames" : "NameHasOwner",
        activatable ? nullptr : g_variant_new("(s)", wanted),
        activatable ? G_VARIANT_TYPE("(as)") : G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, nullptr));
    if (!reply) return false;
    if (!activatable) {
        gboolean has = FALSE;
        g_variant_get(reply.get(), "(b)", &has);
        return has;
    }
    handle::VariantIter names;
    g_variant_get(reply.get(), "(as)", names.out());
    const char* name = nullptr;
    bool found = false;
    while (g_variant_iter_loop(names.get(), "&s", &name)) {
        if (std::string_view(name) == wanted) found = true;
    }
    return found;
}

}  // namespace

bool bus_name_available(GBusType type, const char* wanted) {
    handle::Object<GDBusConnection> bus(g_bus_get_sync(type, nullptr, nullptr));
    if (!bus) return false;
    return bus_lists(bus.get(), wanted, false) || bus_lists(bus.get(), wanted, true);
}

bool bus_name_has_owner(GBusType type, const char* wanted) {
    handle::Object<GDBusConnection> bus(g_bus_get_sync(type, nullptr, nullptr));
    return bus && bus_lists(bus.get(), wanted, false);
}

bool portal_available() {
    return bus_name_available(G_BUS_TYPE_SESSION, kPortalName);
}

PortalCapture capture_with_portal() {
    Waiter w;
    handle::MainContext context(g_main_context_new());
    w.context = context.get();
    g_main_context_push_thread_default(w.context);
    PortalCapture out;
    handle::Error error;
    // A connection of our own, so its signals come to this thread's context and nobody else's.
    handle::Chars address(
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    handle::Object<GDBusConnection> bus(
        address
            ? g_dbus_connection_new_for_address_sync(
                  address.get(),
                  static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                  nullptr, nullptr, error.out())
            : nullptr);
    if (!bus) {
        out = {false, {}, std::string("portal: ") + handle::message_of(error)};
    } else {
        out = ask_portal(bus.get(), w);
        g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    }
    bus.reset();
    g_main_context_pop_thread_default(w.context);
    return out;
}

const std::vector<CaptureTool>& capture_tools() {
    using S = CaptureTool::Session;
    // The X11 tools read the X server's root window: in a Wayland session that is XWayland's,
    // black or empty, so there they are never used.
    static const std::vector<CaptureTool> tools = {
        {"gnome-screenshot", gnome_screenshot, false, S::any},
        {"spectacle", spectacle, false, S::any},
        {"grim", grim, true, S::wayland, {"slurp"}},
        {"xfce4-screenshooter", xfce4_screenshooter},
        {"flameshot", flameshot},
        {"maim", maim},
        {"scrot", scrot},
        {"import", import_tool},
    };
    return tools;
}

std::vector<const CaptureTool*> installed_capture_tools() {
    const bool wayland = linux_host::wayland_session();
    std::vector<const CaptureTool*> found;
    for (const auto& tool : capture_tools()) {
        if (handle::Chars(g_find_program_in_path(tool.name.c_str())) && usable_here(tool, wayland))
            found.push_back(&tool);
    }
    return found;
}

std::string new_capture_path(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    // Never an earlier picture's name: two captures within one second get " 2", " 3", ...
    const std::string base = folder + "/截图 " + stamp;
    std::string path = base + ".png";
    for (int n = 2; g_file_test(path.c_str(), G_FILE_TEST_EXISTS); ++n)
        path = base + " " + std::to_string(n) + ".png";
    return path;
}

namespace {

// How a run that saved nothing ended: a cancel in the tool's own words, a failure, or no region
// picked (`picking`) or no picture saved in time.
CaptureOutcome ended_early(const std::string& name, const ToolOutcome& out, bool picking) {
    using Kind = CaptureOutcome::Kind;
    const std::string said(utf8::trim(utf8::lossy(out.err)));
    switch (out.state) {
        case ToolOutcome::State::exited:
            return {
                says_cancelled(said) ? Kind::cancelled : Kind::failed,
                name + ": " + (said.empty() ? "exit status " + std::to_string(out.code) : said)};
        case ToolOutcome::State::signalled:
            return {Kind::failed, name + ": killed by signal " + std::to_string(out.code)};
        case ToolOutcome::State::timed_out:
            return {Kind::timed_out,
                    name + (picking ? ": no region was picked in time" : ": did not save in time")};
        case ToolOutcome::State::not_started:
            break;
    }
    return {Kind::failed, name + ": " + out.start_error};
}

bool ended_well(const ToolOutcome& out) {
    return out.state == ToolOutcome::State::exited && out.code == 0;
}

}  // namespace

CaptureOutcome capture_with_tools(ToolRunner& tools, const std::string& folder) {
    using Kind = CaptureOutcome::Kind;
    const auto installed = installed_capture_tools();
    if (!installed.empty()) g_mkdir_with_parents(folder.c_str(), 0700);
    for (const CaptureTool* tool : installed) {
        std::string region;
        if (!tool->picker.empty()) {
            // The picker prints the region ("X,Y WxH"), handed to the tool as one argument.
            const ToolOutcome picked = tools.run(tool->picker, kCaptureLimit);
            if (picked.state == ToolOutcome::State::not_started) continue;
            if (!ended_well(picked)) return ended_early(tool->picker[0], picked, true);
            region = std::string(utf8::trim(utf8::lossy(picked.out)));
            if (region.empty()) return {Kind::cancelled, tool->picker[0] + ": no region"};
        }
        const std::string file = new_capture_path(folder);
        const bool picking = tool->picker.empty();
        const ToolOutcome out =
            tools.run(tool->argv(file, region), picking ? kCaptureLimit : kRegionSaveLimit);
        if (out.state == ToolOutcome::State::not_started && picking) continue;  // gone since
        if (!ended_well(out)) return ended_early(tool->name, out, picking);
        if (!tool->saves_to_file) return {Kind::saved, tool->name};
        // Told where to save, it saved nothing there: the selection was dropped.
        if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS))
            return {Kind::cancelled, tool->name + ": nothing saved"};
        return {Kind::saved, file};
    }
    return {Kind::failed, "no screenshot tool"};
}

}  // namespace gyrolune::platform::linux_session
