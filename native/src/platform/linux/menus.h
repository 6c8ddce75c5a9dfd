// The application menu's keyboard accelerators (attached to every window) and the menu-bar item
// (an AppIndicator / StatusNotifierItem with a GtkMenu). Both report clicks by item id.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

typedef struct _AppIndicator AppIndicator;

namespace gyrolune::platform::linux_host {

using MenuHandler = std::function<void(const std::string& id)>;

// An accelerator text ("CmdOrCtrl+,", "Ctrl+Shift+Q", ...) as a GTK key and modifiers; CmdOrCtrl is
// Control here. False when the text names no usable key.
bool parse_menu_accelerator(std::string_view text, guint* key, GdkModifierType* mods);

class AppMenuAccelerators {
  public:
    explicit AppMenuAccelerators(MenuHandler* handler) : handler_(handler) {}
    ~AppMenuAccelerators();

    // Replaces the accelerators with those of `items`; fails on an accelerator that cannot be read.
    Status set_items(const std::vector<MenuItem>& items);
    void attach(GtkWindow* window);
    // Forgets the windows (before they are destroyed).
    void detach_all();

  private:
    struct Binding;
    MenuHandler* handler_;
    GtkAccelGroup* group_ = nullptr;
    std::vector<GtkWindow*> windows_;
    std::vector<Binding*> bindings_;
};

class TrayIndicator {
  public:
    explicit TrayIndicator(MenuHandler* handler) : handler_(handler) {}
    ~TrayIndicator();

    Status create(const std::string& id, const std::string& title,
                  const std::vector<MenuItem>& items);
    bool exists() const { return indicator_ != nullptr; }
    void set_item_text(const std::string& item_id, const std::string& text);
    void set_tooltip(const std::string& text);
    Status set_icon(std::string_view png, bool template_image);

  private:
    struct Item;
    MenuHandler* handler_;
    AppIndicator* indicator_ = nullptr;
    GtkWidget* menu_ = nullptr;
    std::vector<Item*> items_;
    std::string icon_dir_;
    int icon_serial_ = 0;
};

}  // namespace gyrolune::platform::linux_host
