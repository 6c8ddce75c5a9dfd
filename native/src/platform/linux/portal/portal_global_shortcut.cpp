#include "platform/linux/portal/portal_global_shortcut.h"

#include <cstring>

#include "log/log.h"
#include "platform/linux/portal/portal_answers.h"
#include "platform/linux/portal/portal_request.h"
#include "shortcut/portal_trigger.h"

namespace gyrolune::platform::linux_portal {
namespace {

constexpr const char* kDescription = "打开 GyroLune 转盘";
// Where the summon goes once the desktop will not take the key, in the log's words.
constexpr const char* kCommandRoute = "; the summon is the command gyrolune --toggle-dial";
constexpr const char* kBindCommand =
    "：请在桌面的快捷键设置里把按键绑定到命令 gyrolune --toggle-dial";

// A weak hold on the service for an answer that may come after it is gone.
using Hold = std::weak_ptr<PortalGlobalShortcut*>;

}  // namespace

PortalGlobalShortcut::PortalGlobalShortcut(GDBusConnection* bus,
                                           std::unique_ptr<GlobalShortcut> fallback,
                                           ShortcutDeadlines deadlines)
    : bus_(handle::retain(bus)),
      fallback_(std::move(fallback)),
      deadlines_(deadlines),
      alive_(std::make_shared<PortalGlobalShortcut*>(this)) {
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_.get(), kPortalName, kShortcutsInterface, nullptr, kPortalPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalGlobalShortcut::on_signal, this, nullptr);
    closed_ = g_dbus_connection_signal_subscribe(
        bus_.get(), kPortalName, "org.freedesktop.portal.Session", "Closed", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalGlobalShortcut::on_closed, this, nullptr);
    watch_ = g_bus_watch_name_on_connection(bus_.get(), kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                            &PortalGlobalShortcut::on_owner,
                                            &PortalGlobalShortcut::on_no_owner, this, nullptr);
}

PortalGlobalShortcut::~PortalGlobalShortcut() {
    alive_.reset();
    request_.cancel();
    if (watch_ != 0) g_bus_unwatch_name(watch_);
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
    if (closed_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), closed_);
    if (!session_.empty())
        g_dbus_connection_call(bus_.get(), kPortalName, session_.c_str(),
                               "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

std::unique_ptr<GlobalShortcut> PortalGlobalShortcut::open(GDBusConnection* bus,
                                                           std::unique_ptr<GlobalShortcut> fallback,
                                                           ShortcutDeadlines deadlines) {
    if (bus == nullptr) return fallback;
    std::unique_ptr<PortalGlobalShortcut> service(
        new PortalGlobalShortcut(bus, std::move(fallback), deadlines));
    service->ask();
    return service;
}

void PortalGlobalShortcut::ask() {
    probe_ = Probe::asking;
    tell_global_shortcuts(PortalOffer::asking);
    g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                           "Get", g_variant_new("(ss)", kShortcutsInterface, "version"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                           static_cast<int>(deadlines_.ask.count()), nullptr,
                           &PortalGlobalShortcut::on_asked, new Hold(alive_));
}

void PortalGlobalShortcut::on_asked(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Hold> hold(static_cast<Hold*>(data));
    handle::Error error;
    const handle::Variant version(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    const auto self = hold->lock();
    if (!self) return;
    PortalGlobalShortcut& s = **self;
    if (version) {
        s.take_portal();
        return;
    }
    const bool late = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    const bool command = s.fallback_->route() == ShortcutRoute::command;
    gesture::log_line(
        std::string("global shortcuts portal: none (") + handle::message_of(error) + ")" +
        (command ? kCommandRoute : "; the summon is the X key grab through XWayland"));
    s.probe_ = Probe::absent;
    tell_global_shortcuts(PortalOffer::absent);
    // Its name is on the bus but it did not answer in time (still starting): asked once more.
    if (late && s.owned_ && !s.asked_again_) {
        s.asked_again_ = true;
        gesture::log_line("global shortcuts portal: still starting; asking it once more");
        s.ask();
    }
}

void PortalGlobalShortcut::take_portal() {
    const bool late = asked_again_;
    probe_ = Probe::found;
    tell_global_shortcuts(PortalOffer::offered);
    if (late) gesture::log_line("global shortcuts portal: answered; the desktop takes the key");
    // The desktop's key is the summon from now on: a grab beside it would toggle twice.
    if (wanted_ && fallback_->is_registered(*wanted_))
        (void)fallback_->unregister_shortcut(*wanted_);
    create_session();
    // The route changed from the fallback's, and the registration with it.
    if (route_handler_) route_handler_();
}

void PortalGlobalShortcut::refuse(const std::string& what) {
    refused_ = true;
    gesture::log_line("global shortcuts portal: " + what + kCommandRoute);
    if (route_handler_) route_handler_();
}

void PortalGlobalShortcut::create_session() {
    request_.cancel();
    request_ = call_with_request(
        bus_.get(),
        {.interface = kShortcutsInterface,
         .method = "CreateSession",
         .options = {{"session_handle_token", g_variant_new_string(next_token().c_str())}},
         .deadline = deadlines_.session},
        [hold = Hold(alive_), round = round_](RequestAnswer& answer) {
            const auto self = hold.lock();
            if (!self || (*self)->round_ != round) return;
            PortalGlobalShortcut& s = **self;
            const char* handle = nullptr;
            if (answer.done())
                g_variant_lookup(answer.results.get(), "session_handle", "&s", &handle);
            if (handle == nullptr || !g_variant_is_object_path(handle)) {
                s.refuse("no session (" + answer.words() + ")");
                return;
            }
            s.session_ = handle;
            if (s.wanted_) s.bind();
        });
}

void PortalGlobalShortcut::bind() {
    GVariantBuilder shortcut;
    g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(kDescription));
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger",
                          g_variant_new_string(wanted_trigger_.c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(s@a{sv})", kShortcutId, g_variant_builder_end(&shortcut));
    // A newer binding takes the place of one still asked.
    request_.cancel();
    request_ = call_with_request(
        bus_.get(),
        {.interface = kShortcutsInterface,
         .method = "BindShortcuts",
         .arguments = {g_variant_new_object_path(session_.c_str()),
                       g_variant_builder_end(&shortcuts), g_variant_new_string("")},
         .deadline = deadlines_.binding},
        [hold = Hold(alive_), round = round_](RequestAnswer& answer) {
            const auto self = hold.lock();
            if (!self || (*self)->round_ != round) return;
            PortalGlobalShortcut& s = **self;
            const handle::Variant bound(
                answer.done() ? g_variant_lookup_value(answer.results.get(), "shortcuts",
                                                       G_VARIANT_TYPE("a(sa{sv})"))
                              : nullptr);
            if (!bound) {
                s.refuse("binding refused (" + answer.words() + ")");
                return;
            }
            s.take_shortcuts(bound.get());
            gesture::log_line("global shortcuts portal: bound to " +
                              (s.trigger_.empty() ? std::string("no key yet") : s.trigger_));
            if (s.route_handler_) s.route_handler_();
        });
}

void PortalGlobalShortcut::take_shortcuts(GVariant* shortcuts) {
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        const handle::Variant owned(properties);
        if (std::strcmp(id, kShortcutId) != 0) continue;
        const char* described = nullptr;
        trigger_ =
            g_variant_lookup(properties, "trigger_description", "&s", &described) ? described : "";
    }
}

void PortalGlobalShortcut::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* signal, GVariant* parameters, gpointer data) {
    auto& self = *static_cast<PortalGlobalShortcut*>(data);
    // Where no portal runs, any program on the bus can take its name: what it sends is read only
    // once its type is the portal's.
    if (std::strcmp(signal, "ShortcutsChanged") == 0) {
        if (!is_typed(parameters, "(oa(sa{sv}))", "a ShortcutsChanged")) return;
        const char* session = nullptr;
        handle::Variant shortcuts;
        g_variant_get(parameters, "(&o@a(sa{sv}))", &session, shortcuts.out());
        if (self.session_ != session) return;
        self.take_shortcuts(shortcuts.get());
        gesture::log_line("global shortcuts portal: now bound to " +
                          (self.trigger_.empty() ? std::string("no key") : self.trigger_));
        return;
    }
    const bool pressed = std::strcmp(signal, "Activated") == 0;
    if (pressed || std::strcmp(signal, "Deactivated") == 0) self.on_pressed(parameters, pressed);
}

void PortalGlobalShortcut::on_pressed(GVariant* parameters, bool pressed) {
    if (!is_typed(parameters, "(osta{sv})", pressed ? "an Activated" : "a Deactivated")) return;
    const char *session = nullptr, *id = nullptr;
    guint64 timestamp = 0;
    g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, &timestamp, nullptr);
    if (session_ != session || std::strcmp(id, kShortcutId) != 0) return;
    if (!active_ || !wanted_ || !handler_) return;
    // The portal's time is not the display server's: the window takes focus as of now.
    handler_(*wanted_, pressed ? KeyState::pressed : KeyState::released, 0);
}

void PortalGlobalShortcut::on_closed(GDBusConnection*, const gchar*, const gchar* path,
                                     const gchar*, const gchar*, GVariant*, gpointer data) {
    auto& self = *static_cast<PortalGlobalShortcut*>(data);
    if (self.session_.empty() || self.session_ != path) return;
    // The desktop ended it (the user took the shortcut back in its settings, say): it stands.
    self.session_.clear();
    self.trigger_.clear();
    self.refuse("the desktop closed the session");
}

void PortalGlobalShortcut::on_owner(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto& self = *static_cast<PortalGlobalShortcut*>(data);
    const bool appeared = self.owner_known_ && !self.owned_;
    self.owner_known_ = self.owned_ = true;
    if (self.probe_ == Probe::absent) {
        // A portal that came on the bus after the answer that there was none: asked once more.
        if (!appeared || self.asked_again_) return;
        self.asked_again_ = true;
        gesture::log_line("global shortcuts portal: came on the bus; asking it once more");
        self.ask();
        return;
    }
    // The first word of the watch, or a name that came while the portal was being asked.
    if (self.probe_ != Probe::found || !self.gone_) return;
    self.gone_ = false;
    tell_global_shortcuts(PortalOffer::offered);
    if (self.refused_) return;  // the desktop said no once: it is not asked again
    gesture::log_line("global shortcuts portal: back on the bus; asking it again");
    self.create_session();
}

void PortalGlobalShortcut::on_no_owner(GDBusConnection*, const gchar*, gpointer data) {
    auto& self = *static_cast<PortalGlobalShortcut*>(data);
    self.owner_known_ = true;
    self.owned_ = false;
    if (self.probe_ != Probe::found || self.gone_) return;
    // Its session and whatever it was still to answer went with it.
    self.gone_ = true;
    tell_global_shortcuts(PortalOffer::absent);
    ++self.round_;
    self.session_.clear();
    self.trigger_.clear();
    if (self.refused_) return;
    gesture::log_line(std::string("global shortcuts portal: left the bus") + kCommandRoute +
                      " until it returns");
    if (self.route_handler_) self.route_handler_();
}

void PortalGlobalShortcut::set_handler(ShortcutHandler handler) {
    fallback_->set_handler(handler);
    handler_ = std::move(handler);
}

void PortalGlobalShortcut::set_route_handler(RouteHandler handler) {
    route_handler_ = std::move(handler);
}

Status PortalGlobalShortcut::register_shortcut(const Accelerator& accelerator) {
    const std::optional<std::string> trigger = shortcut::portal_trigger(accelerator);
    if (probe_ != Probe::found) {
        // Kept for a portal that answers later, which binds it then (the desktop chooses a key
        // where it cannot be offered).
        wanted_ = accelerator;
        wanted_trigger_ = trigger.value_or("");
        active_ = true;
        return fallback_->register_shortcut(accelerator);
    }
    if (!trigger) return fail("桌面的全局快捷键不认识这个按键");
    if (!accelerator.control && !accelerator.alt && !accelerator.shift && !accelerator.super)
        return fail("全局快捷键要配一个修饰键（Super、Ctrl、Alt 或 Shift）");
    if (refused_) return fail(std::string("桌面没有接受 GyroLune 的全局快捷键") + kBindCommand);
    const bool same = wanted_ == accelerator;
    wanted_ = accelerator;
    wanted_trigger_ = *trigger;
    active_ = true;
    // Kept for the portal's return, which binds it then.
    if (gone_) return fail(std::string("桌面的全局快捷键服务已经退出") + kBindCommand);
    // A pause and its end hand the same combination back: the desktop keeps what it bound.
    if (!session_.empty() && !(same && !trigger_.empty())) bind();
    return ok_status();
}

Status PortalGlobalShortcut::unregister_shortcut(const Accelerator& accelerator) {
    const bool held = active_ && wanted_ == accelerator;
    if (wanted_ == accelerator) active_ = false;
    if (probe_ != Probe::found) return fallback_->unregister_shortcut(accelerator);
    if (!held) return fail("这个快捷键没有注册过");
    return ok_status();
}

bool PortalGlobalShortcut::is_registered(const Accelerator& accelerator) {
    if (probe_ != Probe::found) return fallback_->is_registered(accelerator);
    return active_ && route() == ShortcutRoute::portal && wanted_ == accelerator;
}

ShortcutRoute PortalGlobalShortcut::route() {
    if (probe_ != Probe::found) return fallback_->route();
    return refused_ || gone_ ? ShortcutRoute::command : ShortcutRoute::portal;
}

std::string PortalGlobalShortcut::chosen_trigger() {
    return trigger_;
}

}  // namespace gyrolune::platform::linux_portal
