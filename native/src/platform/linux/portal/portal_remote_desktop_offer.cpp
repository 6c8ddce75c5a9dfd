#include "platform/linux/portal/portal_remote_desktop_offer.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include "log/log.h"
#include "platform/linux/portal/portal_answers.h"
#include "platform/linux/portal/portal_remote_desktop.h"
#include "platform/linux/portal/portal_request.h"

namespace gyrolune::platform::linux_portal {

struct RemoteDesktopOffer::State : std::enable_shared_from_this<State> {
    State(GDBusConnection* bus_, std::chrono::milliseconds limit)
        : bus(bus_ ? G_DBUS_CONNECTION(g_object_ref(bus_)) : nullptr),
          ask_ms(static_cast<int>(limit.count())) {}
    ~State() {
        if (bus != nullptr) g_object_unref(bus);
    }

    void start();
    void ask();
    static void on_asked(GObject* source, GAsyncResult* result, gpointer data);
    void on_owner(bool owner);
    void settle(KeyboardOffer offer, const std::string& note);

    GDBusConnection* const bus;
    const int ask_ms;

    std::mutex mu;  // guards what follows, up to the main loop's own
    std::condition_variable changed;
    KeyboardOffer answer = KeyboardOffer::asking;
    bool shut = false;
    guint watch = 0;

    // The main loop's own.
    bool in_flight = false;    // a question is on its way
    bool watch_told = false;   // the name watch has said its first word
    bool owned = false;        // the portal's name has an owner, as the watch said last
    bool asked_again = false;  // the one more ask a portal still starting gets
};

namespace {

using Hold = std::weak_ptr<RemoteDesktopOffer::State>;

void log(const std::string& what) {
    gesture::log_line("remote desktop portal: " + what);
}

// Another thread runs the main loop, which answers the question: waiting for it makes sense. Not
// so on the loop's own thread, nor while nobody runs it yet (the start, before the loop).
bool loop_runs_elsewhere() {
    GMainContext* main = g_main_context_default();
    if (g_main_context_is_owner(main)) return false;
    if (!g_main_context_acquire(main)) return true;
    g_main_context_release(main);
    return false;
}

}  // namespace

void RemoteDesktopOffer::State::start() {
    {
        std::lock_guard lock(mu);
        if (shut) return;
        watch = g_bus_watch_name_on_connection(
            bus, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
                if (const auto self = static_cast<Hold*>(data)->lock()) self->on_owner(true);
            },
            [](GDBusConnection*, const gchar*, gpointer data) {
                if (const auto self = static_cast<Hold*>(data)->lock()) self->on_owner(false);
            },
            new Hold(weak_from_this()), [](gpointer data) { delete static_cast<Hold*>(data); });
    }
    ask();
}

void RemoteDesktopOffer::State::ask() {
    {
        std::lock_guard lock(mu);
        if (shut) return;
        answer = KeyboardOffer::asking;
    }
    in_flight = true;
    g_dbus_connection_call(bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kRemoteDesktopInterface, "AvailableDeviceTypes"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, ask_ms, nullptr,
                           &State::on_asked, new Hold(weak_from_this()));
}

void RemoteDesktopOffer::State::on_asked(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Hold> hold(static_cast<Hold*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const auto self = hold->lock();
    if (!self) {
        if (reply != nullptr) g_variant_unref(reply);
        if (error != nullptr) g_error_free(error);
        return;
    }
    self->in_flight = false;
    // Its name came on the bus but it did not answer in time (still starting): asked once more.
    if (reply == nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) &&
        self->owned && !std::exchange(self->asked_again, true)) {
        g_error_free(error);
        log("still starting; asking it once more");
        self->ask();
        return;
    }
    self->asked_again = false;
    if (reply == nullptr) {
        self->settle(KeyboardOffer::absent,
                     std::string("none (") + (error ? error->message : "?") + ")");
        if (error != nullptr) g_error_free(error);
        return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool keyboard = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) &&
                          (g_variant_get_uint32(value) & kKeyboardDevice) != 0;
    g_variant_unref(value);
    g_variant_unref(reply);
    self->settle(keyboard ? KeyboardOffer::offered : KeyboardOffer::absent,
                 keyboard ? "a keyboard offered" : "no keyboard among its devices");
}

void RemoteDesktopOffer::State::on_owner(bool owner) {
    owned = owner;
    // The watch's first word tells what the first question already asks about.
    if (!std::exchange(watch_told, true)) return;
    // A question on its way is answered by whoever owns the name by then (an activated portal
    // takes its name before the call reaches it).
    if (in_flight) return;
    log(owner ? "came on the bus; asking it again" : "left the bus; asking again");
    // One that left is asked too: D-Bus starts an activatable portal again, and where nothing
    // can, the answer is "absent" at once.
    ask();
}

void RemoteDesktopOffer::State::settle(KeyboardOffer offer, const std::string& note) {
    {
        std::lock_guard lock(mu);
        if (shut) return;
        answer = offer;
    }
    changed.notify_all();
    tell_remote_desktop_keys(offer == KeyboardOffer::offered ? PortalOffer::offered
                                                             : PortalOffer::absent);
    log(note);
}

RemoteDesktopOffer::RemoteDesktopOffer(GDBusConnection* bus, std::chrono::milliseconds ask_limit)
    : state_(std::make_shared<State>(bus, ask_limit)) {
    if (bus == nullptr) {
        state_->answer = KeyboardOffer::absent;
        tell_remote_desktop_keys(PortalOffer::absent);
        return;
    }
    // The question and the watch belong to the main loop, never the caller's stack or thread.
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
            if (const auto self = static_cast<Hold*>(data)->lock()) self->start();
            return G_SOURCE_REMOVE;
        },
        new Hold(state_), [](gpointer data) { delete static_cast<Hold*>(data); });
    g_source_attach(idle, g_main_context_default());
    g_source_unref(idle);
}

RemoteDesktopOffer::~RemoteDesktopOffer() {
    guint watch = 0;
    {
        std::lock_guard lock(state_->mu);
        state_->shut = true;
        watch = std::exchange(state_->watch, 0);
    }
    state_->changed.notify_all();
    if (watch != 0) g_bus_unwatch_name(watch);
}

KeyboardOffer RemoteDesktopOffer::now() {
    std::lock_guard lock(state_->mu);
    return state_->answer;
}

KeyboardOffer RemoteDesktopOffer::await(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mu);
    if (state_->answer == KeyboardOffer::asking && loop_runs_elsewhere())
        state_->changed.wait_for(lock, limit, [this] {
            return state_->answer != KeyboardOffer::asking || state_->shut;
        });
    return state_->answer;
}

RemoteDesktopOffer& session_remote_desktop_offer() {
    // Made once and never taken down: the main loop's late answers may come until the very end.
    static RemoteDesktopOffer* const offer = [] {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        auto* made = new RemoteDesktopOffer(bus);
        if (bus != nullptr) g_object_unref(bus);
        return made;
    }();
    return *offer;
}

}  // namespace gyrolune::platform::linux_portal
