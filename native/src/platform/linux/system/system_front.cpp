// The active window's application and activation, through the window manager's EWMH properties.
// XCB, on a connection of the calling thread: a window that vanishes between two requests yields
// an error value here, never a process-wide X error handler.
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"
#include "platform/linux/x11/window_properties.h"
#include "system/front.h"
#include "system/installed_apps.h"

namespace gyrolune::platform::linux_system {
namespace {

using linux_host::cardinals_of;
using XcbConnection = handle::Unique<xcb_connection_t, xcb_disconnect>;

class ThreadXcb {
  public:
    // The connection, reopened when the server went away; null without a display.
    xcb_connection_t* get() {
        if (conn_ && xcb_connection_has_error(conn_.get())) conn_.reset();
        if (!conn_) {
            int screen_number = 0;
            // Made even when it fails: a connection in its error state, to be disconnected too.
            XcbConnection conn(xcb_connect(nullptr, &screen_number));
            if (xcb_connection_has_error(conn.get())) return nullptr;
            conn_ = std::move(conn);
            auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_.get()));
            for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
            root_ = it.data ? it.data->root : 0;
            const char* names[] = {
                "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST",    "_NET_CLIENT_LIST_STACKING",
                "_NET_WM_PID",        "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE",
                "UTF8_STRING"};
            xcb_intern_atom_cookie_t cookies[7];
            for (int i = 0; i < 7; ++i)
                cookies[i] = xcb_intern_atom(
                    conn_.get(), 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
            xcb_atom_t* slots[] = {&active_, &client_list_, &stacking_, &pid_,
                                   &gtk_id_, &kde_file_,    &utf8_};
            for (int i = 0; i < 7; ++i) {
                const handle::Malloced<xcb_intern_atom_reply_t> reply(
                    xcb_intern_atom_reply(conn_.get(), cookies[i], nullptr));
                *slots[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
            }
        }
        return conn_.get();
    }

    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0, client_list_ = 0, stacking_ = 0, pid_ = 0, gtk_id_ = 0, kde_file_ = 0,
               utf8_ = 0;

  private:
    XcbConnection conn_;
};

thread_local ThreadXcb t_xcb;

// The bytes of a window property; empty when it is missing or the window is gone.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    if (!name) return {};
    auto cookie = xcb_get_property(c, 0, w, name, type, 0, 4096);
    const handle::Malloced<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, cookie, nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                xcb_atom_t type) {
    return cardinals_of(property(c, w, name, type));
}

class EwmhFrontApp : public FrontApp {
  public:
    explicit EwmhFrontApp(Apps& apps) : apps_(apps) {}

    std::optional<std::string> frontmost_bundle() override {
        xcb_connection_t* c = t_xcb.get();
        if (!c) return std::nullopt;
        auto active = cardinals(c, t_xcb.root_, t_xcb.active_, XCB_ATOM_WINDOW);
        if (active.empty() || active[0] == 0) return std::nullopt;
        return window_app(c, active[0]);
    }

    bool activate(const std::string& bundle_id) override {
        xcb_connection_t* c = t_xcb.get();
        if (!c) return false;
        // Topmost first, so the window used last is the one that comes back.
        auto windows = cardinals(c, t_xcb.root_, t_xcb.stacking_, XCB_ATOM_WINDOW);
        std::reverse(windows.begin(), windows.end());
        if (windows.empty())
            windows = cardinals(c, t_xcb.root_, t_xcb.client_list_, XCB_ATOM_WINDOW);
        for (uint32_t w : windows) {
            auto id = window_app(c, w);
            if (!id || !system::equals_ignoring_ascii_case(*id, bundle_id)) continue;
            return request_activation(c, w);
        }
        return false;
    }

  private:
    std::optional<std::string> window_app(xcb_connection_t* c, xcb_window_t w) {
        auto pid = cardinals(c, w, t_xcb.pid_, XCB_ATOM_CARDINAL);
        if (!pid.empty() && pid[0] == static_cast<uint32_t>(::getpid())) return std::nullopt;
        const system::WindowHints hints =
            linux_host::window_hints_of(property(c, w, t_xcb.gtk_id_, t_xcb.utf8_),
                                        property(c, w, t_xcb.kde_file_, t_xcb.utf8_),
                                        property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
        return system::resolve_desktop_id(hints, index());
    }

    bool request_activation(xcb_connection_t* c, xcb_window_t w) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = t_xcb.active_;
        event.data.data32[0] = 2;  // source: a pager, which window managers always obey
        event.data.data32[1] = XCB_CURRENT_TIME;
        auto active = cardinals(c, t_xcb.root_, t_xcb.active_, XCB_ATOM_WINDOW);
        event.data.data32[2] = active.empty() ? 0 : active[0];
        auto cookie = xcb_send_event_checked(
            c, 0, t_xcb.root_,
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
        const handle::Malloced<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        return !error;
    }

    // The installed entries, rescanned at most every few seconds (the wait loop looks every 15 ms).
    system::AppIndex index() {
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        if (!scanned_ || now - scanned_at_ > std::chrono::seconds(3)) {
            index_ = system::build_app_index(apps_.environment());
            scanned_at_ = now;
            scanned_ = true;
        }
        return index_;
    }

    Apps& apps_;
    std::mutex mutex_;
    bool scanned_ = false;
    std::chrono::steady_clock::time_point scanned_at_;
    system::AppIndex index_;
};

}  // namespace

std::unique_ptr<FrontApp> make_front_app(Apps& apps) {
    return std::make_unique<EwmhFrontApp>(apps);
}

}  // namespace gyrolune::platform::linux_system
