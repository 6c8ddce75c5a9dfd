// The stroke listener's own connection to the X server, kept apart from Xlib's process-wide error
// handling: a protocol error on it is recorded for the listener instead of reaching the handler
// that GDK (or Xlib's default) installed, and losing it marks it lost instead of ending the
// process, which is what both GDK's and Xlib's default I/O error handlers do.
#pragma once

#include "platform/linux/base/handles.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "util/result.h"

namespace gyrolune::platform::linux_host {

// Installs the process-wide handlers that tell listener connections from all others; every other
// connection's errors still go to the handlers that were installed before. Idempotent. Call it on
// the main thread after the desktop's display is open, so the handlers installed there are the
// ones passed on to.
void install_listener_error_handlers();

// `hook` runs once when a connection to the X server of the application's `display` breaks (the
// server has gone), on the thread that learnt it, before the handler installed before is called,
// which ends the process at once: what must not outlive the process (files in the temporary
// folder) is taken down there. The stroke listener's connections do not count: they come back.
// Replaces an earlier hook; a null display takes it away.
void on_application_display_lost(Display* display, std::function<void()> hook);

class ListenerDisplay {
  public:
    // Opens `name` (empty: $DISPLAY); the error names the display that could not be opened.
    static Result<std::unique_ptr<ListenerDisplay>> open(const std::string& name);
    ~ListenerDisplay();
    ListenerDisplay(const ListenerDisplay&) = delete;
    ListenerDisplay& operator=(const ListenerDisplay&) = delete;

    Display* get() const { return display_.get(); }
    // True once Xlib has reported the connection broken; nothing should be asked of it afterwards.
    bool lost() const { return lost_.load(); }
    // The code of the first protocol error since the last call, 0 for none.
    int take_error();

    // Called by the process-wide handlers.
    void mark_lost() { lost_.store(true); }
    void record_error(int code) {
        int none = 0;
        error_.compare_exchange_strong(none, code);
    }

  private:
    explicit ListenerDisplay(handle::XDisplay display);

    handle::XDisplay display_;
    std::atomic<bool> lost_{false};
    std::atomic<int> error_{0};
};

}  // namespace gyrolune::platform::linux_host
