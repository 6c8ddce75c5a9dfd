// The summon shortcut in a Wayland session, through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts): one session, one shortcut "toggle-dial" bound with the
// stored combination as the preferred trigger. The desktop decides the key (it may ask the user,
// or keep the one bound before): chosen_trigger() tells what it chose. Presses arrive as the
// portal's Activated and Deactivated signals, on the main thread.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/global_shortcut.h"

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kShortcutId = "toggle-dial";

class PortalGlobalShortcut final : public GlobalShortcut {
  public:
    // Null when the portal on `bus` has no global shortcuts (asked synchronously, briefly).
    static std::unique_ptr<PortalGlobalShortcut> open(GDBusConnection* bus);
    ~PortalGlobalShortcut() override;

    void set_handler(ShortcutHandler handler) override;
    // Hands the combination to the desktop as its preferred trigger (at once, or once the session
    // exists); a key the portal cannot be offered fails.
    Status register_shortcut(const Accelerator& accelerator) override;
    // The desktop keeps its key; presses are ignored until the next registration.
    Status unregister_shortcut(const Accelerator& accelerator) override;
    bool is_registered(const Accelerator& accelerator) override;
    // `portal`, or `command` once the desktop refused the session or the binding.
    ShortcutRoute route() override;
    std::string chosen_trigger() override;

  private:
    explicit PortalGlobalShortcut(GDBusConnection* bus);
    void create_session();
    void bind();
    void take_shortcuts(GVariant* shortcuts);
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* signal, GVariant* parameters, gpointer data);

    GDBusConnection* bus_;
    guint subscription_ = 0;
    ShortcutHandler handler_;
    std::optional<Accelerator> wanted_;
    std::string wanted_trigger_;
    bool active_ = false;
    std::string session_;  // the session's object path, once created
    bool creating_ = false, refused_ = false;
    std::string trigger_;
    // Cleared when this object goes, so late answers find nothing to act on.
    std::shared_ptr<PortalGlobalShortcut*> alive_;
};

}  // namespace gyrolune::platform::linux_portal
