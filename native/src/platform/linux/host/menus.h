// The application menu's keyboard accelerators (attached to every window) and the menu-bar item
// (an AppIndicator / StatusNotifierItem with a GtkMenu). Both report clicks by item id.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/linux/base/handles.h"

typedef struct _AppIndicator AppIndicator;

namespace gyrolune::platform::linux_host {

using MenuHandler = std::function<void(const std::string& id)>;

// An accelerator text ("CmdOrCtrl+,", "Ctrl+Shift+Q", ...) as a GTK key and modifiers; CmdOrCtrl is
// Control here. False when the text names no usable key.
bool parse_menu_accelerator(std::string_view text, guint* key, GdkModifierType* mods);

class AppMenuAccelerators {
  public:
    explicit AppMenuAccelerators(MenuHandler* handler);
    ~AppMenuAccelerators();

    // Replaces the accelerators with those of `items`; fails on an accelerator that cannot be read.
    Status set_items(const std::vector<MenuItem>& items);
    void attach(GtkWindow* window);
    // Forgets the windows (before they are destroyed).
    void detach_all();

  private:
    struct Binding;
    MenuHandler* handler_;
    // The group's closures point to the bindings: it goes first.
    std::vector<std::unique_ptr<Binding>> bindings_;
    handle::Object<GtkAccelGroup> group_;
    std::vector<GtkWindow*> windows_;
};

// Why no tray on this desktop shows a StatusNotifierItem, for the log: no watcher with a host
// registered on the session bus (a Plasma, Xfce or GNOME-extension panel) and no XEmbed tray
// manager owning _NET_SYSTEM_TRAY_S<screen> on the display. Nothing when either is there.
std::optional<std::string> missing_tray_reason();

// Shows a desktop notification through org.freedesktop.Notifications, waiting at most a few
// seconds for the server's answer; false when none answers.
bool send_notification(const std::string& app_name, const std::string& summary,
                       const std::string& body);

class TrayIndicator {
  public:
    explicit TrayIndicator(MenuHandler* handler);
    ~TrayIndicator();

    Status create(const std::string& id, const std::string& title,
                  const std::vector<MenuItem>& items);
    bool exists() const { return static_cast<bool>(indicator_); }
    void set_item_text(const std::string& item_id, const std::string& text);
    void set_tooltip(const std::string& text);
    // Writes the image into a folder of its own in the temporary folder (the indicator takes
    // images by file name); the folder lives until take_down.
    Status set_icon(std::string_view png, bool template_image);
    // Removes the item from the desktop and deletes the image folder. Idempotent; the process's
    // end calls it, since the process ends without destroying the host.
    void take_down();
    // Deletes the image folder only (the process is about to end with the display gone, when
    // nothing else of the item can be taken down). Idempotent.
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

}  // namespace gyrolune::platform::linux_host
