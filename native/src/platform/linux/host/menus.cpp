#include "platform/linux/host/menus.h"

#include <algorithm>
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

}  // namespace gyrolune::platform::linux_host
