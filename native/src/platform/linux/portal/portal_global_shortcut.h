// The summon shortcut in a Wayland session, through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts): one session, one shortcut "toggle-dial" bound with the
// stored combination as the preferred trigger. The desktop decides the key (it may ask the user,
// or keep the one bound before): chosen_trigger() tells what it chose. Presses arrive as the
// portal's Activated and Deactivated signals, on the main thread. A desktop that refuses the
// session or the binding, or closes the session later, is not asked again; one whose portal leaves
// the bus is asked once more when it returns. Meanwhile the summon is the toggle command (route
// `command`).
//
// Each request has a deadline: a desktop that does not answer CreateSession or BindShortcuts in
// time is taken as refusing, and the summon is the toggle command. Signals and answers of another
// type than the portal's are refused and logged, never read.
//
// Whether the portal has global shortcuts is asked without waiting: a portal that D-Bus starts on
// first use may take seconds to answer. Until it does, and for good where it has none, the summon
// is the fallback's (the X key grab through XWayland, or the toggle command); a portal whose name
// comes on the bus after that is asked once more.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/global_shortcut.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/portal/portal_request.h"

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kShortcutId = "toggle-dial";

// How long the desktop has for each answer.
struct ShortcutDeadlines {
    // Whether it has global shortcuts: a portal that D-Bus starts on first use answers once its
    // backends are up, which takes seconds on a loaded machine.
    std::chrono::milliseconds ask = std::chrono::seconds(5);
    std::chrono::milliseconds session = std::chrono::seconds(20);
    // The desktop may ask the user first.
    std::chrono::milliseconds binding = std::chrono::seconds(90);
};

class PortalGlobalShortcut final : public GlobalShortcut {
  public:
    // The service that asks the portal on `bus` and serves through `fallback` until the portal
    // answered that it has global shortcuts; `fallback` itself without a bus.
    static std::unique_ptr<GlobalShortcut> open(GDBusConnection* bus,
                                                std::unique_ptr<GlobalShortcut> fallback,
                                                ShortcutDeadlines deadlines = {});
    ~PortalGlobalShortcut() override;

    void set_handler(ShortcutHandler handler) override;
    // Told when the desktop refused, left, or bound the key.
    void set_route_handler(RouteHandler handler) override;
    // Hands the combination to the desktop as its preferred trigger (at once, or once the session
    // exists); a key the portal cannot be offered fails.
    Status register_shortcut(const Accelerator& accelerator) override;
    // The desktop keeps its key; presses are ignored until the next registration.
    Status unregister_shortcut(const Accelerator& accelerator) override;
    bool is_registered(const Accelerator& accelerator) override;
    // `portal`, or `command` once the desktop refused the session or the binding, and while its
    // portal is off the bus; the fallback's before the portal answered, and where it has none.
    ShortcutRoute route() override;
    std::string chosen_trigger() override;

  private:
    // Whether the portal has global shortcuts: being asked, answered no (or not in time), yes.
    enum class Probe { asking, absent, found };

    PortalGlobalShortcut(GDBusConnection* bus, std::unique_ptr<GlobalShortcut> fallback,
                         ShortcutDeadlines deadlines);
    void ask();
    static void on_asked(GObject* source, GAsyncResult* result, gpointer data);
    // The portal has global shortcuts: the fallback lets go, and the desktop is asked for the key.
    void take_portal();
    void create_session();
    void bind();
    // The desktop will not take the key: logged with `what`, and the route is the command's.
    void refuse(const std::string& what);
    void take_shortcuts(GVariant* shortcuts);
    void on_pressed(GVariant* parameters, bool pressed);
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* signal, GVariant* parameters, gpointer data);
    static void on_closed(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                          const gchar*, GVariant*, gpointer data);
    static void on_owner(GDBusConnection*, const gchar*, const gchar*, gpointer data);
    static void on_no_owner(GDBusConnection*, const gchar*, gpointer data);

    handle::Object<GDBusConnection> bus_;
    std::unique_ptr<GlobalShortcut> fallback_;
    const ShortcutDeadlines deadlines_;
    PortalRequest request_;  // the CreateSession or BindShortcuts under way
    Probe probe_ = Probe::asking;
    bool asked_again_ = false;  // the one more ask a late portal gets
    // What the name watch said last: whether it has said anything, and whether the name is owned.
    bool owner_known_ = false, owned_ = false;
    guint subscription_ = 0, closed_ = 0, watch_ = 0;
    ShortcutHandler handler_;
    RouteHandler route_handler_;
    std::optional<Accelerator> wanted_;
    std::string wanted_trigger_;
    bool active_ = false;
    std::string session_;  // the session's object path, once created
    bool refused_ = false, gone_ = false;
    // Counts the portal's departures: an answer asked for before the last one is dropped.
    unsigned round_ = 0;
    std::string trigger_;
    // Cleared when this object goes, so late answers find nothing to act on.
    std::shared_ptr<PortalGlobalShortcut*> alive_;
};

}  // namespace gyrolune::platform::linux_portal
