#include "platform/linux/portal/portal_remote_desktop_core.h"

#include <glib/gstdio.h>

#include <filesystem>
#include <utility>

#include "log/log.h"
#include "platform/linux/portal/portal_request.h"
#include "system/texts.h"
#include "util/file_io.h"

namespace gyrolune::platform::linux_portal {
namespace {

namespace text = system::text;

constexpr std::size_t kMaxTokenBytes = 4096;
constexpr const char* kTokenFile = "remote-desktop.token";

using Hold = std::weak_ptr<RemoteDesktopKeys::Core>;

void log(std::string_view what) {
    gesture::log_line("remote desktop portal: " + std::string(what));
}

void close_session(GDBusConnection* bus, const std::string& session) {
    g_dbus_connection_call(bus, kPortalName, session.c_str(), "org.freedesktop.portal.Session",
                           "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                           nullptr);
}

struct Begin {
    Hold hold;
    unsigned round;
};

}  // namespace

std::string default_restore_token_path() {
    const std::optional<std::string> log = gesture::log_path();
    if (!log) return "";
    return (std::filesystem::path(*log).parent_path() / kTokenFile).string();
}

std::string read_restore_token(const std::string& path) {
    if (path.empty()) return "";
    util::FileRead read = util::read_file(path);
    if (read.outcome != util::FileRead::Outcome::read) return "";
    std::string& token = read.bytes;
    while (!token.empty() && (token.back() == '\n' || token.back() == ' ')) token.pop_back();
    if (token.size() > kMaxTokenBytes) return "";
    for (const char c : token)
        if (c <= ' ' || c > '~') return "";  // a token the portal made is printable ASCII
    return token;
}

bool write_restore_token(const std::string& path, const std::string& token) {
    if (path.empty()) return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    GError* error = nullptr;
    const std::string bytes = token + "\n";
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 ||
        !g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        log("restore token not kept in " + path + " (" + (error ? error->message : folder) + ")");
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

RemoteDesktopKeys::Core::Core(GDBusConnection* bus_, std::string token_path_,
                              std::chrono::milliseconds limit_)
    : bus(G_DBUS_CONNECTION(g_object_ref(bus_))),
      token_path(std::move(token_path_)),
      limit(limit_) {}

RemoteDesktopKeys::Core::~Core() {
    g_object_unref(bus);
}

unsigned RemoteDesktopKeys::Core::current_round() {
    std::lock_guard lock(mu);
    return rounds;
}

Status RemoteDesktopKeys::Core::await(std::string& out, unsigned& round) {
    std::unique_lock lock(mu);
    if (phase == Phase::closed) {
        phase = Phase::opening;
        // The handshake's calls and signals belong to the main loop, never the caller's stack.
        GSource* idle = g_idle_source_new();
        g_source_set_callback(
            idle,
            [](gpointer data) -> gboolean {
                const auto* begin = static_cast<Begin*>(data);
                if (const auto self = begin->hold.lock();
                    self && self->current_round() == begin->round)
                    self->begin(begin->round);
                return G_SOURCE_REMOVE;
            },
            new Begin{weak_from_this(), ++rounds},
            [](gpointer data) { delete static_cast<Begin*>(data); });
        g_source_attach(idle, g_main_context_default());
        g_source_unref(idle);
    }
    const unsigned waited = rounds;
    if (phase == Phase::opening) {
        // The main thread runs the handshake: it cannot wait for it.
        if (g_main_context_is_owner(g_main_context_default()))
            return fail(std::string(text::kRemoteDesktopPending));
        if (!changed.wait_for(lock, limit,
                              [&] { return phase != Phase::opening || rounds != waited; })) {
            log("no answer yet, key dropped");
            return fail(std::string(text::kRemoteDesktopPending));
        }
    }
    if (phase == Phase::open) {
        out = session;
        round = rounds;
        return ok_status();
    }
    return fail(failed_round == waited ? failure : std::string(text::kRemoteDesktopGone));
}

void RemoteDesktopKeys::Core::lose(unsigned round, std::string_view why) {
    std::string closing;
    guint watch = 0;
    {
        std::lock_guard lock(mu);
        if (round != rounds || phase == Phase::closed) return;
        closing = phase == Phase::open ? session : opening_session;
        phase = Phase::closed;
        failed_round = rounds++;
        failure = text::kRemoteDesktopGone;
        session.clear();
        opening_session.clear();
        watch = std::exchange(closed_watch, 0);
    }
    changed.notify_all();
    log("session lost (" + std::string(why) + ")");
    if (watch != 0) g_dbus_connection_signal_unsubscribe(bus, watch);
    if (!closing.empty()) close_session(bus, closing);
}

void RemoteDesktopKeys::Core::shut() {
    std::string open_one, opening_one;
    guint watch = 0, names = 0;
    {
        std::lock_guard lock(mu);
        ++rounds;
        phase = Phase::closed;
        open_one = std::exchange(session, {});
        opening_one = std::exchange(opening_session, {});
        watch = std::exchange(closed_watch, 0);
        names = std::exchange(name_watch, 0);
    }
    changed.notify_all();
    if (watch != 0) g_dbus_connection_signal_unsubscribe(bus, watch);
    if (names != 0) g_bus_unwatch_name(names);
    for (const std::string& s : {open_one, opening_one})
        if (!s.empty()) close_session(bus, s);
}

bool RemoteDesktopKeys::Core::adopt(unsigned round, const char* handle) {
    std::unique_lock lock(mu);
    if (round != rounds) {
        lock.unlock();
        close_session(bus, handle);  // made for an attempt nobody waits for any more
        return false;
    }
    opening_session = handle;
    closed_watch = g_dbus_connection_signal_subscribe(
        bus, kPortalName, "org.freedesktop.portal.Session", "Closed", handle, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
           gpointer data) {
            if (const auto self = static_cast<Hold*>(data)->lock())
                self->lose(self->current_round(), "closed by the desktop");
        },
        new Hold(weak_from_this()), [](gpointer data) { delete static_cast<Hold*>(data); });
    return true;
}

std::string RemoteDesktopKeys::Core::opening() {
    std::lock_guard lock(mu);
    return opening_session;
}

void RemoteDesktopKeys::Core::refuse(unsigned round, const RequestAnswer& answer) {
    // Answers 1 and 2 are the user's refusal or an ending of the desktop's own; a call the portal
    // could not take at all, or did not answer in time, is no answer.
    const bool refused = answer.outcome == RequestAnswer::Outcome::answered;
    settle(round, refused ? text::kRemoteDesktopRefused : text::kRemoteDesktopNoAnswer,
           (refused ? "refused (" : "no answer (") + answer.words() + ")");
}

void RemoteDesktopKeys::Core::settle(unsigned round, std::string_view why, std::string_view note) {
    std::string closing;
    guint watch = 0;
    {
        std::lock_guard lock(mu);
        if (round != rounds || phase != Phase::opening) return;
        if (why.empty()) {
            phase = Phase::open;
            session = std::exchange(opening_session, {});
        } else {
            phase = Phase::closed;
            failed_round = rounds++;
            failure = why;
            closing = std::exchange(opening_session, {});
            watch = std::exchange(closed_watch, 0);
        }
    }
    changed.notify_all();
    log(note);
    if (watch != 0) g_dbus_connection_signal_unsubscribe(bus, watch);
    if (!closing.empty()) close_session(bus, closing);
}

void RemoteDesktopKeys::Core::keep_token(const char* restore) {
    if (restore == nullptr || *restore == '\0' || token == restore) return;
    token = restore;
    if (write_restore_token(token_path, token)) log("restore token kept");
}

void RemoteDesktopKeys::Core::begin(unsigned round) {
    {
        std::lock_guard lock(mu);
        if (name_watch == 0) {
            // Vanishing counts only after the portal was seen: an activatable one starts with
            // the first call.
            name_watch = g_bus_watch_name_on_connection(
                bus, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
                    if (const auto self = static_cast<Hold*>(data)->lock())
                        self->portal_seen = true;
                },
                [](GDBusConnection*, const gchar*, gpointer data) {
                    const auto self = static_cast<Hold*>(data)->lock();
                    if (!self || !self->portal_seen) return;
                    self->portal_seen = false;
                    self->lose(self->current_round(), "the portal left the bus");
                },
                new Hold(weak_from_this()), [](gpointer data) { delete static_cast<Hold*>(data); });
        }
    }
    if (!token_loaded) {
        token = read_restore_token(token_path);
        token_loaded = true;
    }
    create(round);
}

}  // namespace gyrolune::platform::linux_portal
