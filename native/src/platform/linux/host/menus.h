// The application menu's keyboard accelerators (attached to every window), reporting presses by
// item id, and the desktop's notifications.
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

// Shows a desktop notification through org.freedesktop.Notifications, waiting at most a few
// seconds for the server's answer; false when none answers.
bool send_notification(const std::string& app_name, const std::string& summary,
                       const std::string& body);

}  // namespace gyrolune::platform::linux_host
