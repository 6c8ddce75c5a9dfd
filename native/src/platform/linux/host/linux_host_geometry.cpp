// Window operations, monitors and the pointer of the Linux host (physical pixels).
#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/host/linux_host.h"
#include "platform/linux/x11/x11_monitors.h"

namespace gyrolune::platform::linux_host {

double LinuxHost::scale() const {
    GdkScreen* screen = gdk_screen_get_default();
    GdkWindow* root = screen ? gdk_screen_get_root_window(screen) : nullptr;
    int s = root ? gdk_window_get_scale_factor(root) : 1;
    return s > 0 ? s : 1;
}

bool LinuxHost::is_visible(std::string_view window) {
    WebWindow* w = find(window);
    return w && w->is_visible();
}

void LinuxHost::settle_before_backdrop(WebWindow* window) {
    if (window->is_visible() || !window->paints_desktop_beneath()) return;
    // The windows just hidden for the overlay (the settings window under the dial, say) must be
    // off the screen before its picture is taken; a manager that never answers costs 150 ms.
    constexpr gint64 kPatience = 150 * 1000;
    const gint64 deadline = g_get_monotonic_time() + kPatience;
    for (const auto& other : windows_)
        if (other.get() != window) other->wait_until_withdrawn(deadline);
}

void LinuxHost::retake_backdrop(WebWindow* window) {
    if (!window->is_visible() || !window->paints_desktop_beneath()) return;
    for (const auto& other : windows_) {
        if (other.get() == window || !other->withdrawing()) continue;
        // Shown (as ink, say) over a window that this showing has hidden: the overlay's picture
        // of the screen still holds that window. Taken down and shown again, it takes the
        // picture anew once the window has gone.
        window->hide();
        return;
    }
}

Status LinuxHost::show(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    retake_backdrop(w.value());
    settle_before_backdrop(w.value());
    w.value()->show();
    return ok_status();
}

Status LinuxHost::hide(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    w.value()->hide();
    return ok_status();
}

Status LinuxHost::center(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    WebWindow* win = w.value();
    // Centred by its inner size alone, a window shown for the first time would sit half a frame
    // lower and to the right of where it shows later.
    constexpr gint64 kFramePatience = 100 * 1000;
    win->learn_frame_before_map(g_get_monotonic_time() + kFramePatience);
    MonitorList list = list_monitors(xdisplay(), scale());
    const PhysicalSize size = win->outer_size();
    std::optional<Monitor> monitor;
    if (win->is_visible()) monitor = monitor_for_rect(list.monitors, win->outer_position(), size);
    if (!monitor && list.primary >= 0) monitor = list.monitors[list.primary];
    if (!monitor && !list.monitors.empty()) monitor = list.monitors.front();
    if (!monitor) return fail("no monitor to centre the window on");
    win->set_position({monitor->position.x + (monitor->size.width - size.width) / 2,
                       monitor->position.y + (monitor->size.height - size.height) / 2});
    return ok_status();
}

Status LinuxHost::focus(std::string_view window, unsigned long event_time) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    settle_before_backdrop(w.value());
    w.value()->present(event_time);
    return ok_status();
}

Status LinuxHost::set_focusable(std::string_view window, bool focusable) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    w.value()->set_focusable(focusable);
    return ok_status();
}

Status LinuxHost::set_click_through(std::string_view window, bool click_through) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    w.value()->set_click_through(click_through);
    return ok_status();
}

Status LinuxHost::set_always_on_top(std::string_view window, bool on_top) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    w.value()->set_always_on_top(on_top);
    return ok_status();
}

Status LinuxHost::set_position(std::string_view window, PhysicalPoint position) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    w.value()->set_position(position);
    return ok_status();
}

Status LinuxHost::set_size(std::string_view window, PhysicalSize size) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    if (size.width <= 0 || size.height <= 0) return fail("a window size must be positive");
    w.value()->set_size(size);
    return ok_status();
}

Result<PhysicalPoint> LinuxHost::outer_position(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    return w.value()->outer_position();
}

Result<PhysicalSize> LinuxHost::outer_size(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    return w.value()->outer_size();
}

Result<PhysicalSize> LinuxHost::inner_size(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    return w.value()->inner_size();
}

Result<Monitor> LinuxHost::current_monitor(std::string_view window) {
    auto w = window_or_error(window);
    if (!w.ok()) return fail(w.error());
    MonitorList list = list_monitors(xdisplay(), scale());
    if (auto m =
            monitor_for_rect(list.monitors, w.value()->outer_position(), w.value()->outer_size()))
        return *m;
    if (list.primary >= 0) return list.monitors[list.primary];
    if (!list.monitors.empty()) return list.monitors.front();
    return fail("no monitor");
}

std::vector<Monitor> LinuxHost::monitors() {
    return list_monitors(xdisplay(), scale()).monitors;
}

std::optional<Monitor> LinuxHost::primary_monitor() {
    MonitorList list = list_monitors(xdisplay(), scale());
    if (list.primary >= 0) return list.monitors[list.primary];
    if (!list.monitors.empty()) return list.monitors.front();
    return std::nullopt;
}

Result<PhysicalPoint> LinuxHost::cursor_position() {
    return pointer_position(xdisplay());
}

}  // namespace gyrolune::platform::linux_host
