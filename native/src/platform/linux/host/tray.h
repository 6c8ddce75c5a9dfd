// The menu-bar item: an AppIndicator (a StatusNotifierItem, or an XEmbed status icon where no item
// host answers) with a GtkMenu, reporting clicks by item id; whether this desktop has a tray that
// shows it, and word when one comes or goes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/host/menus.h"

typedef struct _AppIndicator AppIndicator;

namespace gyrolune::platform::linux_host {

// Why no tray on this desktop shows a StatusNotifierItem, for the log: no watcher with a host
// registered on the session bus (a Plasma, Xfce or GNOME-extension panel) and no XEmbed tray
// manager owning _NET_SYSTEM_TRAY_S<screen> on the display. Nothing when either is there.
std::optional<std::string> missing_tray_reason();

// The folder the menu-bar image folders are made in: $XDG_RUNTIME_DIR when it names a folder (it
// is the user's own and goes with the session), else the temporary folder.
std::string tray_image_parent();

class TrayIndicator {
  public:
    explicit TrayIndicator(MenuHandler* handler);
    ~TrayIndicator();

    Status create(const std::string& id, const std::string& title,
                  const std::vector<MenuItem>& items);
    bool exists() const { return static_cast<bool>(indicator_); }
    void set_item_text(const std::string& item_id, const std::string& text);
    void set_tooltip(const std::string& text);
    // Writes the image into a folder of its own (see tray_image_parent; the indicator takes images
    // by file name); the folder lives until take_down.
    Status set_icon(std::string_view png, bool template_image);
    // Removes the item from the desktop, then deletes the image folder: the status icon that
    // stands in for the item draws the image until it is gone. Idempotent; the process's end
    // calls it, since the process ends without destroying the host.
    void take_down();
    // Deletes the image folder only (the process is about to end with the display gone, when
    // nothing can draw the image any more). Idempotent.
    void remove_images();

  private:
    struct Item;
    MenuHandler* handler_;
    // The menu's items point to ours: the indicator and the menu go first.
    std::vector<std::unique_ptr<Item>> items_;
    // The items' accelerator labels point to the menu's accelerator group without holding it: it
    // outlives the menu.
    handle::Object<GtkAccelGroup> accel_;
    handle::Object<GtkWidget> menu_;
    handle::Object<AppIndicator> indicator_;
    std::string icon_dir_;
    int icon_serial_ = 0;
};

// What the menu handler hears when a tray may have come or gone (TrayWatch, from the item's
// creation on); no menu item has this id. The shell's menus answer it (shell/menus.h).
inline constexpr std::string_view kTrayChangedEvent = "tray-changed";

// Calls `changed` on the main thread whenever a tray may have come or gone: a StatusNotifierItem
// watcher taking or leaving its bus name or telling of a host, and, on X11, a new owner of the
// screen's XEmbed tray selection. missing_tray_reason() tells what there is now.
class TrayWatch {
  public:
    explicit TrayWatch(std::function<void()> changed);
    ~TrayWatch();
    TrayWatch(const TrayWatch&) = delete;
    TrayWatch& operator=(const TrayWatch&) = delete;

  private:
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant*, gpointer self);
    static void on_name_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void on_name_vanished(GDBusConnection*, const gchar*, gpointer self);
    static void on_owner_change(GtkClipboard*, GdkEvent*, gpointer self);

    std::function<void()> changed_;
    handle::Object<GDBusConnection> bus_;
    guint name_watch_ = 0;
    guint host_signal_ = 0;
    GtkClipboard* selection_ = nullptr;  // GTK's own, never freed
    gulong owner_handler_ = 0;
};

}  // namespace gyrolune::platform::linux_host
