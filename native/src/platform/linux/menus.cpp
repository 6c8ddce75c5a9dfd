#include "platform/linux/menus.h"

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

AppMenuAccelerators::~AppMenuAccelerators() {
    if (group_) {
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_);
        g_object_unref(group_);
    }
    for (Binding* b : bindings_) delete b;
}

Status AppMenuAccelerators::set_items(const std::vector<MenuItem>& items) {
    GtkAccelGroup* group = gtk_accel_group_new();
    std::vector<Binding*> bindings;
    for (const auto& item : items) {
        if (item.id.empty() || item.accelerator.empty()) continue;
        guint key = 0;
        GdkModifierType mods{};
        if (!parse_menu_accelerator(item.accelerator, &key, &mods)) {
            g_object_unref(group);
            for (Binding* b : bindings) delete b;
            return fail("unknown accelerator \"" + item.accelerator + "\" for the menu item " +
                        item.id);
        }
        auto* binding = new Binding{this, item.id};
        bindings.push_back(binding);
        GClosure* closure =
            g_cclosure_new(G_CALLBACK(+[](GtkAccelGroup*, GObject*, guint, GdkModifierType,
                                          gpointer data) -> gboolean {
                               auto* b = static_cast<Binding*>(data);
                               if (b->item_enabled && *b->owner->handler_)
                                   (*b->owner->handler_)(b->id);
                               return TRUE;
                           }),
                           binding, nullptr);
        gtk_accel_group_connect(group, key, mods, GTK_ACCEL_VISIBLE, closure);
        binding->item_enabled = item.enabled;
    }
    if (group_) {
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_);
        g_object_unref(group_);
    }
    for (Binding* b : bindings_) delete b;
    group_ = group;
    bindings_ = std::move(bindings);
    for (GtkWindow* w : windows_) gtk_window_add_accel_group(w, group_);
    return ok_status();
}

void AppMenuAccelerators::detach_all() {
    if (group_)
        for (GtkWindow* w : windows_) gtk_window_remove_accel_group(w, group_);
    windows_.clear();
}

void AppMenuAccelerators::attach(GtkWindow* window) {
    windows_.push_back(window);
    if (group_) gtk_window_add_accel_group(window, group_);
}

// ---- menu-bar item

struct TrayIndicator::Item {
    TrayIndicator* owner;
    std::string id;
    GtkWidget* widget;
};

TrayIndicator::~TrayIndicator() {
    if (indicator_) g_object_unref(indicator_);
    if (menu_) g_object_unref(menu_);
    for (Item* i : items_) delete i;
    if (!icon_dir_.empty()) {
        if (GDir* dir = g_dir_open(icon_dir_.c_str(), 0, nullptr)) {
            while (const char* name = g_dir_read_name(dir))
                g_remove((icon_dir_ + "/" + name).c_str());
            g_dir_close(dir);
        }
        g_rmdir(icon_dir_.c_str());
    }
}

Status TrayIndicator::create(const std::string& id, const std::string& title,
                             const std::vector<MenuItem>& items) {
    if (indicator_) return fail("the menu-bar item already exists");
    if (id.empty()) return fail("the menu-bar item needs an id");
    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accel);
    for (const auto& item : items) {
        if (item.id.empty()) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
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
            gtk_widget_add_accelerator(widget, "activate", accel, key, mods, GTK_ACCEL_VISIBLE);
        }
        auto* entry = new Item{this, item.id, widget};
        items_.push_back(entry);
        g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                             auto* e = static_cast<Item*>(data);
                             if (*e->owner->handler_) (*e->owner->handler_)(e->id);
                         }),
                         entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    }
    g_object_unref(accel);
    gtk_widget_show_all(menu);

    indicator_ = app_indicator_new(id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!indicator_) {
        g_object_unref(menu);
        return fail("the menu-bar item could not be created");
    }
    menu_ = menu;
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
    app_indicator_set_title(indicator_, title.c_str());
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    return ok_status();
}

void TrayIndicator::set_item_text(const std::string& item_id, const std::string& text) {
    for (Item* i : items_)
        if (i->id == item_id) gtk_menu_item_set_label(GTK_MENU_ITEM(i->widget), text.c_str());
}

void TrayIndicator::set_tooltip(const std::string& text) {
    if (indicator_) app_indicator_set_title(indicator_, text.c_str());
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
        GError* error = nullptr;
        gchar* dir = g_dir_make_tmp("gyrolune-tray-XXXXXX", &error);
        if (!dir) {
            std::string why = error ? error->message : "unknown error";
            if (error) g_error_free(error);
            return fail("no folder for the menu-bar image: " + why);
        }
        icon_dir_ = dir;
        g_free(dir);
    }
    const std::string path = icon_dir_ + "/icon-" + std::to_string(++icon_serial_) + ".png";
    GError* error = nullptr;
    if (!g_file_set_contents(path.c_str(), png.data(), static_cast<gssize>(png.size()), &error)) {
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return fail("the menu-bar image could not be written: " + why);
    }
    const std::string previous = icon_dir_ + "/icon-" + std::to_string(icon_serial_ - 1) + ".png";
    app_indicator_set_icon_full(indicator_, path.c_str(),
                                template_image ? "GyroLune" : "GyroLune icon");
    g_remove(previous.c_str());
    return ok_status();
}

}  // namespace gyrolune::platform::linux_host
