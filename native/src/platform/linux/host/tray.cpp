#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/host/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <glib/gstdio.h>

#include <cstring>
#include <string>

namespace gyrolune::platform::linux_host {

// ---- is there a tray at all

namespace {

// A StatusNotifierItem host: the watcher is on the bus and says a host registered with it. The
// reason when not.
std::optional<std::string> no_item_host(GDBusConnection* bus) {
    if (!bus) return "no session bus";
    handle::Error error;
    handle::Variant reply(g_dbus_connection_call_sync(
        bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
        "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, nullptr, error.out()));
    if (!reply) {
        if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
            g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
            return "org.kde.StatusNotifierWatcher is not on the session bus";
        return std::string("org.kde.StatusNotifierWatcher did not answer: ") +
               handle::message_of(error);
    }
    handle::Variant value;
    g_variant_get(reply.get(), "(v)", value.out());
    if (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN) &&
        g_variant_get_boolean(value.get()))
        return std::nullopt;
    return "no StatusNotifierItem host is registered with org.kde.StatusNotifierWatcher";
}

// An XEmbed tray manager: the owner of the screen's system-tray selection. The reason when none.
std::optional<std::string> no_xembed_tray() {
    GdkDisplay* display = gdk_display_get_default();
    if (!is_x11(display)) return "no X display";
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    const Atom atom = XInternAtom(x, selection.c_str(), False);
    if (XGetSelectionOwner(x, atom) != 0) return std::nullopt;
    return selection + " has no owner";
}

}  // namespace

std::optional<std::string> missing_tray_reason() {
    handle::Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    const std::optional<std::string> item_host = no_item_host(bus.get());
    if (!item_host) return std::nullopt;
    const std::optional<std::string> xembed = no_xembed_tray();
    if (!xembed) return std::nullopt;
    return "no StatusNotifierItem host (" + *item_host + ") and no XEmbed tray (" + *xembed + ")";
}

std::string tray_image_parent() {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && g_file_test(runtime, G_FILE_TEST_IS_DIR)) return runtime;
    return g_get_tmp_dir();
}

// ---- a tray coming or going

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

}  // namespace

TrayWatch::TrayWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (bus_) {
        // A panel that is watcher and host at once says nothing more than taking the name.
        name_watch_ =
            g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           &on_name_appeared, &on_name_vanished, this, nullptr);
        host_signal_ = g_dbus_connection_signal_subscribe(
            bus_.get(), nullptr, kWatcherName, nullptr, "/StatusNotifierWatcher", nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &on_signal, this, nullptr);
    }
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display) &&
        gdk_display_supports_selection_notification(display)) {
        const std::string selection =
            "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(GDK_DISPLAY_XDISPLAY(display)));
        selection_ =
            gtk_clipboard_get_for_display(display, gdk_atom_intern(selection.c_str(), FALSE));
        owner_handler_ =
            g_signal_connect(selection_, "owner-change", G_CALLBACK(&on_owner_change), this);
    }
}

TrayWatch::~TrayWatch() {
    if (owner_handler_) g_signal_handler_disconnect(selection_, owner_handler_);
    if (name_watch_) g_bus_unwatch_name(name_watch_);
    if (host_signal_) g_dbus_connection_signal_unsubscribe(bus_.get(), host_signal_);
}

void TrayWatch::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* signal, GVariant*, gpointer self) {
    if (std::strcmp(signal, "StatusNotifierHostRegistered") == 0 ||
        std::strcmp(signal, "StatusNotifierHostUnregistered") == 0)
        static_cast<TrayWatch*>(self)->changed_();
}

void TrayWatch::on_name_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    static_cast<TrayWatch*>(self)->changed_();
}

void TrayWatch::on_name_vanished(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<TrayWatch*>(self)->changed_();
}

void TrayWatch::on_owner_change(GtkClipboard*, GdkEvent*, gpointer self) {
    static_cast<TrayWatch*>(self)->changed_();
}

// ---- menu-bar item

struct TrayIndicator::Item {
    TrayIndicator* owner;
    std::string id;
    GtkWidget* widget;
};

TrayIndicator::TrayIndicator(MenuHandler* handler) : handler_(handler) {}

TrayIndicator::~TrayIndicator() {
    take_down();
}

void TrayIndicator::take_down() {
    // The indicator lets go of the menu; the menu, a toplevel of GTK's own, goes when destroyed.
    // Going, the indicator shows its image once more (it turns passive, and a status icon standing
    // in for it is told so): the image folder goes only after it.
    indicator_.reset();
    if (menu_) gtk_widget_destroy(menu_.get());
    menu_.reset();
    accel_.reset();
    items_.clear();
    remove_images();
}

void TrayIndicator::remove_images() {
    if (icon_dir_.empty()) return;
    if (handle::Dir dir{g_dir_open(icon_dir_.c_str(), 0, nullptr)}) {
        while (const char* name = g_dir_read_name(dir.get()))
            g_remove((icon_dir_ + "/" + name).c_str());
    }
    g_rmdir(icon_dir_.c_str());
    icon_dir_.clear();
}

Status TrayIndicator::create(const std::string& id, const std::string& title,
                             const std::vector<MenuItem>& items) {
    if (indicator_) return fail("the menu-bar item already exists");
    if (id.empty()) return fail("the menu-bar item needs an id");
    handle::Object<GtkWidget> menu = handle::sink(gtk_menu_new());
    handle::Object<GtkAccelGroup> accel(gtk_accel_group_new());
    gtk_menu_set_accel_group(GTK_MENU(menu.get()), accel.get());
    std::vector<std::unique_ptr<Item>> entries;
    for (const auto& item : items) {
        if (item.id.empty()) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
        gtk_widget_set_sensitive(widget, item.enabled);
        guint key = 0;
        GdkModifierType mods{};
        if (!item.accelerator.empty() && parse_menu_accelerator(item.accelerator, &key, &mods)) {
            // Shown beside the text; the key itself works through the windows' accelerators.
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
            if (GTK_IS_ACCEL_LABEL(label))
                gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
            // Carried over D-Bus as the item's shortcut, so a desktop panel shows it too.
            gtk_widget_add_accelerator(widget, "activate", accel.get(), key, mods,
                                       GTK_ACCEL_VISIBLE);
        }
        Item* entry = entries.emplace_back(new Item{this, item.id, widget}).get();
        g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                             auto* e = static_cast<Item*>(data);
                             if (*e->owner->handler_) (*e->owner->handler_)(e->id);
                         }),
                         entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), widget);
    }
    gtk_widget_show_all(menu.get());

    // Where no item host answers, the indicator falls back to an XEmbed status icon, which only an
    // X display has: on Wayland it would be a status icon with no widget (a Gtk-CRITICAL at its
    // first image), so there it has none.
    GdkDisplay* display = gdk_display_get_default();
    if (display && !is_x11(display)) {
        auto* indicators = static_cast<AppIndicatorClass*>(g_type_class_ref(APP_INDICATOR_TYPE));
        indicators->fallback = nullptr;
        g_type_class_unref(indicators);
    }
    indicator_.reset(app_indicator_new(id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
    if (!indicator_) return fail("the menu-bar item could not be created");
    menu_ = std::move(menu);
    accel_ = std::move(accel);
    items_ = std::move(entries);
    app_indicator_set_menu(indicator_.get(), GTK_MENU(menu_.get()));
    app_indicator_set_title(indicator_.get(), title.c_str());
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
    return ok_status();
}

void TrayIndicator::set_item_text(const std::string& item_id, const std::string& text) {
    for (const auto& i : items_)
        if (i->id == item_id) gtk_menu_item_set_label(GTK_MENU_ITEM(i->widget), text.c_str());
}

void TrayIndicator::set_tooltip(const std::string& text) {
    if (indicator_) app_indicator_set_title(indicator_.get(), text.c_str());
}

Status TrayIndicator::set_icon(std::string_view png, bool template_image) {
    if (!indicator_) return fail("there is no menu-bar item");
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < sizeof kPngSignature ||
        std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0)
        return fail("the image is not a PNG file");
    // The indicator takes images by file name: each image gets a new name, so the desktop reloads
    // it.
    if (icon_dir_.empty()) {
        std::string dir = tray_image_parent() + "/gyrolune-tray-XXXXXX";
        if (!g_mkdtemp_full(dir.data(), 0700))
            return fail(std::string("no folder for the menu-bar image: ") + g_strerror(errno));
        icon_dir_ = dir;
    }
    const std::string path = icon_dir_ + "/icon-" + std::to_string(++icon_serial_) + ".png";
    handle::Error error;
    if (!g_file_set_contents(path.c_str(), png.data(), static_cast<gssize>(png.size()),
                             error.out()))
        return fail(std::string("the menu-bar image could not be written: ") +
                    handle::message_of(error));
    const std::string previous = icon_dir_ + "/icon-" + std::to_string(icon_serial_ - 1) + ".png";
    app_indicator_set_icon_full(indicator_.get(), path.c_str(),
                                template_image ? "GyroLune" : "GyroLune icon");
    g_remove(previous.c_str());
    return ok_status();
}

}  // namespace gyrolune::platform::linux_host
