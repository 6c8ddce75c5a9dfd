#include "platform/linux/display/kwin_blur.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gyrolune::platform::linux_host {
namespace {

constexpr const char* kKWin = "org.kde.KWin";
// While the blur is unloaded with compositing on, KWin is asked again this often: nothing else
// would tell when it is loaded again.
constexpr guint kUnloadedPollSeconds = 2;

// A session bus to ask: its address is given, or it listens where the session manager puts it.
// Without one, asking would start a bus of its own for nothing.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/bus", error);
}

}  // namespace

KWinBlur::KWinBlur(std::function<void()> changed)
    : changed_(std::move(changed)), cancel_(g_cancellable_new()) {
    if (!session_bus_known()) return;
    watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, kKWin, G_BUS_NAME_WATCHER_FLAGS_NONE,
                              &KWinBlur::on_appeared, &KWinBlur::on_vanished, this, nullptr);
}

KWinBlur::~KWinBlur() {
    stop_polling();
    g_cancellable_cancel(cancel_.get());
    if (watch_) g_bus_unwatch_name(watch_);
    forget_bus();
}

void KWinBlur::forget_bus() {
    if (!bus_) return;
    if (toggled_) g_dbus_connection_signal_unsubscribe(bus_.get(), toggled_);
    toggled_ = 0;
    bus_.reset();
}

void KWinBlur::refresh() {
    if (!bus_) return;
    g_dbus_connection_call(bus_.get(), kKWin, "/Effects", "org.kde.kwin.Effects", "isEffectLoaded",
                           g_variant_new("(s)", "blur"), G_VARIANT_TYPE("(b)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, cancel_.get(),
                           &KWinBlur::on_reply, this);
}

void KWinBlur::stop_polling() {
    if (poll_) g_source_remove(poll_);
    poll_ = 0;
}

gboolean KWinBlur::on_poll(gpointer self) {
    static_cast<KWinBlur*>(self)->refresh();
    return G_SOURCE_CONTINUE;
}

void KWinBlur::set(std::optional<bool> loaded, bool unloaded_while_compositing) {
    if (!unloaded_while_compositing)
        stop_polling();
    else if (!poll_)
        poll_ = g_timeout_add_seconds(kUnloadedPollSeconds, &KWinBlur::on_poll, this);
    if (loaded == loaded_) return;
    loaded_ = loaded;
    if (changed_) changed_();
}

void KWinBlur::on_appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self) {
    auto* k = static_cast<KWinBlur*>(self);
    k->forget_bus();
    k->bus_ = handle::retain(bus);
    k->toggled_ = g_dbus_connection_signal_subscribe(
        bus, kKWin, "org.kde.kwin.Compositing", "compositingToggled", "/Compositor", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &KWinBlur::on_toggled, self, nullptr);
    k->refresh();
}

void KWinBlur::on_vanished(GDBusConnection*, const gchar*, gpointer self) {
    auto* k = static_cast<KWinBlur*>(self);
    k->forget_bus();
    k->set(std::nullopt, false);
}

void KWinBlur::on_toggled(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self) {
    auto* k = static_cast<KWinBlur*>(self);
    gboolean active = TRUE;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        g_variant_get(parameters, "(b)", &active);
    // Stopped, KWin runs no effects at all; it may keep the compositing manager's selection a
    // while longer, so its own word comes first.
    if (!active)
        k->set(false, false);
    else
        k->refresh();
}

void KWinBlur::on_reply(GObject* bus, GAsyncResult* result, gpointer self) {
    handle::Error error;
    const handle::Variant reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error.out()));
    if (!reply) {
        // A cancelled call belongs to a watcher that is gone: it must not be touched.
        const bool cancelled = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
        // No effects object: KWin composites nothing now (suspended, or started without).
        const bool no_effects =
            g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
        if (cancelled) return;
        static_cast<KWinBlur*>(self)->set(no_effects ? std::optional<bool>(false) : std::nullopt,
                                          false);
        return;
    }
    gboolean loaded = FALSE;
    g_variant_get(reply.get(), "(b)", &loaded);
    static_cast<KWinBlur*>(self)->set(loaded != FALSE, loaded == FALSE);
}

}  // namespace gyrolune::platform::linux_host
