#include "platform/linux/base/x11.h"

#include "platform/linux/input/event_source_x11_errors.h"

#include <map>
#include <mutex>
#include <utility>

namespace gyrolune::platform::linux_host {
namespace {

std::mutex registry_mu;
std::map<Display*, ListenerDisplay*> registry;
XErrorHandler previous_error = nullptr;
XIOErrorHandler previous_io_error = nullptr;
// What the loss of the display takes down (under registry_mu).
std::function<void()> display_lost_hook;

ListenerDisplay* listener_of(Display* display) {
    std::lock_guard lock(registry_mu);
    const auto found = registry.find(display);
    return found == registry.end() ? nullptr : found->second;
}

int listener_error(Display* display, XErrorEvent* error) {
    if (ListenerDisplay* listener = listener_of(display)) {
        listener->record_error(error->error_code);
        return 0;
    }
    return previous_error ? previous_error(display, error) : 0;
}

// Called first when a connection breaks. For a listener connection it only marks it lost and
// returns, so Xlib goes on to the connection's own exit handler (below), which returns as well.
// Any other connection of ours breaking (the application's, the shortcut's, a short one of a
// worker thread) means the server has gone, and the handler installed before ends the process:
// the hook runs first, whichever connection learnt it.
int listener_io_error(Display* display) {
    if (ListenerDisplay* listener = listener_of(display)) {
        listener->mark_lost();
        return 0;
    }
    std::function<void()> hook;
    {
        std::lock_guard lock(registry_mu);
        hook = std::exchange(display_lost_hook, {});
    }
    if (hook) hook();
    return previous_io_error ? previous_io_error(display) : 0;
}

void listener_connection_exit(Display*, void* self) {
    static_cast<ListenerDisplay*>(self)->mark_lost();
}

}  // namespace

void install_listener_error_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        previous_error = XSetErrorHandler(listener_error);
        previous_io_error = XSetIOErrorHandler(listener_io_error);
    });
}

void on_application_display_lost(Display* display, std::function<void()> hook) {
    install_listener_error_handlers();
    std::lock_guard lock(registry_mu);
    display_lost_hook = display ? std::move(hook) : std::function<void()>{};
}

Result<std::unique_ptr<ListenerDisplay>> ListenerDisplay::open(const std::string& name) {
    install_listener_error_handlers();
    handle::XDisplay display(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
    if (!display) {
        const char* shown = name.empty() ? XDisplayName(nullptr) : name.c_str();
        return fail(std::string("cannot open display \"") + (shown ? shown : "") + "\"");
    }
    return std::unique_ptr<ListenerDisplay>(new ListenerDisplay(std::move(display)));
}

ListenerDisplay::ListenerDisplay(handle::XDisplay display) : display_(std::move(display)) {
    {
        std::lock_guard lock(registry_mu);
        registry[display_.get()] = this;
    }
    XSetIOErrorExitHandler(display_.get(), listener_connection_exit, this);
}

ListenerDisplay::~ListenerDisplay() {
    Display* closed = display_.get();
    // Closed while still known as a listener, so that what Xlib reports meanwhile stays ours.
    // Closing a broken connection only frees it; Xlib does not write to it any more.
    display_.reset();
    std::lock_guard lock(registry_mu);
    registry.erase(closed);
}

int ListenerDisplay::take_error() {
    return error_.exchange(0);
}

}  // namespace gyrolune::platform::linux_host
