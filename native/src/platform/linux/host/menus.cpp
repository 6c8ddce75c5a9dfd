#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/host/menus.h"

#include <libayatana-appindicator/app-indicator.h>

#include <glib/gstdio.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace gyrolune::platform::linux_host {

bool parse_menu_accelerator(std::string_view text, guint* key, GdkModifierType* mods) {
    unsigned m = 0;
    std::vector<std::string> parts;
    size_t start = 0;
    // "+" may itself be the key ("Ctrl++"): split at "+" only after the first character of a part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == '+' && i > start)) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.empty()) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string p = parts[i];
        std::transform(p.begin(), p.end(), p.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (p == "cmdorctrl" || p == "commandorcontrol" || p == "ctrl" || p == "control")
            m |= GDK_CONTROL_MASK;
        else if (p == "shift")
            m |= GDK_SHIFT_MASK;
        else if (p == "alt" || p == "option")
            m |= GDK_MOD1_MASK;
        else if (p == "super" || p == "cmd" || p == "command" || p == "meta")
            m |= GDK_SUPER_MASK;
        else
            return false;
    }
    const std::string& k = parts.back();
    guint keyval = 0;
    if (k.size() == 1)
        keyval = gdk_unicode_to_keyval(
            static_cast<guint32>(std::tolower(static_cast<unsigned char>(k[0]))));
    else
        keyval = gdk_keyval_from_name(k.c_str());
    if (keyval == 0 || keyval == GDK_KEY_VoidSymbol) return false;
    *key = keyval;
    *mods = static_cast<GdkModifierType>(m);
    return true;
}

// ---- application menu accelerators

struct AppMenuAccelerators::Binding {
    AppMenuAccelerators* owner;
    std::string id;
    bool item_enabled = true;
};

AppMenuAccelerators::AppMenuAccelerators(MenuHandler* handler) : handler_(handler) {}

AppMenuAccelerators::~AppMenuAccelerators() {
    if (group_)
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_.get());
}

Status AppMenuAccelerators::set_items(const std::vector<MenuItem>& items) {
    handle::Object<GtkAccelGroup> group(gtk_accel_group_new());
    std::vector<std::unique_ptr<Binding>> bindings;
    for (const auto& item : items) {
        if (item.id.empty() || item.accelerator.empty()) continue;
        guint key = 0;
        GdkModifierType mods{};
        if (!parse_menu_accelerator(item.accelerator, &key, &mods))
            return fail("unknown accelerator \"" + item.accelerator + "\" for the menu item " +
                        item.id);
        Binding* binding = bindings.emplace_back(new Binding{this, item.id}).get();
        GClosure* closure =
            g_cclosure_new(G_CALLBACK(+[](GtkAccelGroup*, GObject*, guint, GdkModifierType,
                                          gpointer data) -> gboolean {
                               auto* b = static_cast<Binding*>(data);
                               if (b->item_enabled && *b->owner->handler_)
                                   (*b->owner->handler_)(b->id);
                               return TRUE;
                           }),
                           binding, nullptr);
        gtk_accel_group_connect(group.get(), key, mods, GTK_ACCEL_VISIBLE, closure);
        binding->item_enabled = item.enabled;
    }
    if (group_)
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_.get());
    // The old group goes before its bindings, which its closures point to.
    group_ = std::move(group);
    bindings_ = std::move(bindings);
    for (GtkWindow* w : windows_) gtk_window_add_accel_group(w, group_.get());
    return ok_status();
}

void AppMenuAccelerators::detach_all() {
    if (group_)
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_.get());
    windows_.clear();
}

void AppMenuAccelerators::attach(GtkWindow* window) {
    windows_.push_back(window);
    if (group_) gtk_window_add_accel_group(window, group_.get());
}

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

bool send_notification(const std::string& app_name, const std::string& summary,
                       const std::string& body) {
    handle::Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return false;
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    handle::Variant reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", summary.c_str(), body.c_str(),
                      nullptr, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr));
    return static_cast<bool>(reply);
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
        handle::Error error;
        handle::Chars dir(g_dir_make_tmp("gyrolune-tray-XXXXXX", error.out()));
        if (!dir)
            return fail(std::string("no folder for the menu-bar image: ") +
                        handle::message_of(error));
        icon_dir_ = dir.get();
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
