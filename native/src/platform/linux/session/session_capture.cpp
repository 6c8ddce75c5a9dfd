// Capturing a region of the screen: the desktop's screenshot portal, else the first known tool on
// the search path that works in this session (argv, never a shell).
#include <gio/gio.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/base/handles.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/portal/portal_request.h"
#include "platform/linux/session/session_parts.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_session {
namespace {

// Asks the portal on a bus whose signals are dispatched to the calling thread's own `context`, and
// runs that context until the portal answered, failed or let the deadline pass.
PortalCapture ask_portal(GDBusConnection* bus, GMainContext* context) {
    using linux_portal::RequestAnswer;
    std::optional<RequestAnswer> ended;
    linux_portal::call_with_request(bus,
                                    {.interface = "org.freedesktop.portal.Screenshot",
                                     .method = "Screenshot",
                                     .arguments = {g_variant_new_string("")},
                                     .options = {{"interactive", g_variant_new_boolean(TRUE)},
                                                 {"modal", g_variant_new_boolean(TRUE)}},
                                     .deadline = kCaptureLimit,
                                     .call_limit = kBusCallLimit},
                                    [&](RequestAnswer& answer) { ended = std::move(answer); });
    while (!ended) g_main_context_iteration(context, TRUE);

    using Kind = CaptureOutcome::Kind;
    const RequestAnswer& answer = *ended;
    switch (answer.outcome) {
        case RequestAnswer::Outcome::failed: {
            std::string why = "portal: " + answer.error;
            if (answer.absent) return {false, {}, std::move(why)};
            return {true, {Kind::failed, std::move(why)}, {}};
        }
        case RequestAnswer::Outcome::timed_out:
            return {true, {Kind::timed_out, "portal: no answer in time"}, {}};
        case RequestAnswer::Outcome::answered:
            break;
    }
    const char* uri = nullptr;
    if (answer.code == 0 && g_variant_lookup(answer.results.get(), "uri", "&s", &uri) && *uri)
        return {true, {Kind::saved, uri}, {}};
    if (answer.code == 1) return {true, {Kind::cancelled, "portal: cancelled"}, {}};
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

bool usable_here(const CaptureTool& tool, const SessionOffer& session) {
    if (!session.wayland()) return tool.session != CaptureTool::Session::wayland;
    if (tool.session == CaptureTool::Session::x11) return false;
    if (!tool.picker.empty() && !handle::Chars(g_find_program_in_path(tool.picker[0].c_str())))
        return false;
    // wlroots' screen copying, which grim reads the outputs with (sway and other wlroots
    // compositors; not GNOME's or KDE's).
    if (tool.session == CaptureTool::Session::wayland) return session.screen_copy;
    return true;
}

// Whether XDG_CURRENT_DESKTOP (a colon-separated list, "KDE" or "ubuntu:GNOME") names `desktop`.
bool current_desktop_is(std::string_view desktop) {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == desktop) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

DesktopKind session_desktop_kind() {
    const SessionOffer session = linux_host::current_session();
    if (!session.wayland()) return DesktopKind::x11;
    if (session.screen_copy) return DesktopKind::wlroots;
    if (current_desktop_is("KDE")) return DesktopKind::plasma;
    if (current_desktop_is("GNOME")) return DesktopKind::gnome;
    return DesktopKind::other_wayland;
}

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
    return bus_name_available(G_BUS_TYPE_SESSION, linux_portal::kPortalName);
}

PortalCapture capture_with_portal() {
    handle::MainContext context(g_main_context_new());
    g_main_context_push_thread_default(context.get());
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
        out = ask_portal(bus.get(), context.get());
        g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    }
    bus.reset();
    // What the connection still hands this context (its subscriptions' endings) runs here.
    while (g_main_context_pending(context.get())) g_main_context_iteration(context.get(), FALSE);
    g_main_context_pop_thread_default(context.get());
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
    const SessionOffer session = linux_host::current_session();
    std::vector<const CaptureTool*> found;
    for (const auto& tool : capture_tools()) {
        if (handle::Chars(g_find_program_in_path(tool.name.c_str())) && usable_here(tool, session))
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
