// The global shortcut on X11: passive key grabs on the root window of a connection of our own,
// read on the main thread through a GLib source.
//
// Keys are found by their XKB key names, so the physical key is the same whatever the layout. Each
// combination is grabbed with and without Caps Lock and Num Lock. A grab that another client holds
// fails with BadAccess, which only shows after a round trip: every variant is synced under a
// temporary error handler, and a combination with any refused variant is given up entirely.
// Detectable auto-repeat keeps a held key from repeating presses.
#pragma once

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/global_shortcut.h"
#include "platform/linux/base/handles.h"
#include "util/result.h"

namespace gyrolune::platform::linux_host {

// "Control+Alt+Shift+Super+KeyD" style text for messages.
std::string describe_accelerator(const Accelerator& accelerator);

class X11GlobalShortcut final : public GlobalShortcut {
  public:
    // Connects to `display_name` (nullptr: $DISPLAY). Events are delivered on the thread that owns
    // the default main context.
    static Result<std::unique_ptr<X11GlobalShortcut>> open(const char* display_name = nullptr);
    ~X11GlobalShortcut() override;

    void set_handler(ShortcutHandler handler) override;
    Status register_shortcut(const Accelerator& accelerator) override;
    Status unregister_shortcut(const Accelerator& accelerator) override;
    bool is_registered(const Accelerator& accelerator) override;
    // `xwayland` in a Wayland session: the grab fires only while an X11 window has the focus.
    ShortcutRoute route() override;

    // Whether the server keeps held keys from repeating release/press pairs.
    bool detectable_auto_repeat() const { return detectable_repeat_; }
    // Reads and handles what the server has sent (normally done by the main loop).
    void dispatch_pending();

  private:
    struct Grab {
        Accelerator accelerator;
        unsigned char keycode;
        unsigned modifiers;              // without the lock variants
        std::vector<unsigned> variants;  // the lock combinations grabbed
        bool held = false;
    };
    struct Masks {
        unsigned alt = 0, super = 0, num_lock = 0;
    };

    explicit X11GlobalShortcut(handle::XDisplay display);
    Masks read_masks() const;
    void ungrab(unsigned char keycode, unsigned modifiers, const std::vector<unsigned>& variants);
    void handle(XEvent& event);
    unsigned relevant_mask() const;

    // The connection is closed last: the source reads it, and the grabs are given back on it.
    handle::XDisplay connection_;
    Display* display_;
    unsigned long root_;  // the root window
    handle::AttachedSource source_;
    bool detectable_repeat_ = false;
    ShortcutHandler handler_;
    std::vector<Grab> grabs_;
    Masks masks_;
};

}  // namespace gyrolune::platform::linux_host
