// The system-wide keyboard shortcut service. Presses are delivered on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::platform {

// A shortcut as the grammar parser leaves it: modifier flags and the physical key code name
// ("KeyD", "Digit1", "F5", "Space", ...).
struct Accelerator {
    bool control = false;
    bool alt = false;  // Option
    bool shift = false;
    bool super = false;  // Command
    std::string code;
    bool operator==(const Accelerator&) const = default;
};

enum class KeyState { pressed, released };

// How a registered shortcut reaches the application. `grab`: the key is taken system-wide (X11).
// `xwayland`: an X key grab in a Wayland session, which fires only while an X11 window has the
// focus. `portal`: handed to the desktop, which decides the key (chosen_trigger() tells it).
// `command`: nothing can be registered; the desktop's own settings bind a key to the toggle
// command.
enum class ShortcutRoute { grab, xwayland, portal, command };

// The toggle command: what a desktop's own shortcut settings bind to summon the dial.
inline constexpr std::string_view kToggleDialCommand = "gyrolune --toggle-dial";

// `event_time` is the timestamp of the key event (for handing focus to a window it opens).
using ShortcutHandler = std::function<void(const Accelerator&, KeyState, unsigned long event_time)>;
// Told, on the main thread, when the route or the registration changed by the desktop's doing
// after the registration answered (a portal that refuses later, leaves the bus, or binds).
using RouteHandler = std::function<void()>;

class GlobalShortcut {
  public:
    virtual ~GlobalShortcut() = default;
    virtual void set_handler(ShortcutHandler handler) = 0;
    virtual void set_route_handler(RouteHandler) {}
    // Fails with an error text when the combination cannot be grabbed (held by another client,
    // unknown key).
    virtual Status register_shortcut(const Accelerator& accelerator) = 0;
    virtual Status unregister_shortcut(const Accelerator& accelerator) = 0;
    virtual bool is_registered(const Accelerator& accelerator) = 0;
    virtual ShortcutRoute route() { return ShortcutRoute::grab; }
    // The key the desktop bound, in its own words ("Meta+Shift+D"); empty until it answered, and
    // on every route but `portal`.
    virtual std::string chosen_trigger() { return {}; }
};

}  // namespace gyrolune::platform
