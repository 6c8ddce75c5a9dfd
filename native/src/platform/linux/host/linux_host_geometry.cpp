// Window operations, monitors and the pointer of the Linux host (physical pixels).
#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/host/linux_host.h"
#include "platform/linux/page/page_zoom.h"
#include "platform/linux/x11/x11_monitors.h"

namespace gyrolune::platform::linux_host {

MonitorList LinuxHost::monitor_list() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || is_x11(display)) return list_monitors(xdisplay(), scale());
    // On Wayland each output has its own scale.
    MonitorList list;
    const double zoom = font_zoom();
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        const int s = std::max(1, gdk_monitor_get_scale_factor(monitor));
        const char* model = gdk_monitor_get_model(monitor);
        list.monitors.push_back({model ? model : "",
                                 {area.x * s, area.y * s},
                                 {area.width * s, area.height * s},
                                 s * zoom});
        if (monitor == primary || (!primary && i == 0)) list.primary = i;
    }
    return list;
}

WebWindow* LinuxHost::own_pointer_window() const {
    for (const auto& w : windows_)
        if (w->plan().pointer_from_own_events) return w.get();
    return nullptr;
}

double LinuxHost::scale() const {
    GdkScreen* screen = gdk_screen_get_default();
    GdkWindow* root = screen ? gdk_screen_get_root_window(screen) : nullptr;
    const int s = root ? gdk_window_get_scale_factor(root) : 1;
    return (s > 0 ? s : 1) * font_zoom(screen);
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
    MonitorList list = monitor_list();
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
    MonitorList list = monitor_list();
    if (auto m =
            monitor_for_rect(list.monitors, w.value()->outer_position(), w.value()->outer_size()))
        return *m;
    if (list.primary >= 0) return list.monitors[list.primary];
    if (!list.monitors.empty()) return list.monitors.front();
    return fail("no monitor");
}

std::vector<Monitor> LinuxHost::monitors() {
    return monitor_list().monitors;
}

std::optional<Monitor> LinuxHost::primary_monitor() {
    MonitorList list = monitor_list();
    if (list.primary >= 0) return list.monitors[list.primary];
    if (!list.monitors.empty()) return list.monitors.front();
    return std::nullopt;
}

Result<PhysicalPoint> LinuxHost::cursor_position() {
    WebWindow* own = own_pointer_window();
    if (!own) return pointer_position(xdisplay());
    // Where the shown overlay learnt it; else the middle of the overlay's monitor, where the dial
    // opens when there is no pointer at all.
    const PhysicalPoint origin = own->outer_position();
    if (own->is_visible())
        if (const auto& seen = own->pointer_seen()) {
            const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(own->gtk_window())));
            return PhysicalPoint{origin.x + seen->x * s, origin.y + seen->y * s};
        }
    const Result<Monitor> monitor = current_monitor(own->label());
    if (!monitor.ok()) return fail("the pointer's place is not known");
    return PhysicalPoint{monitor.value().position.x + monitor.value().size.width / 2,
                         monitor.value().position.y + monitor.value().size.height / 2};
}

void LinuxHost::when_pointer_known(std::string_view window, std::function<void()> then) {
    WebWindow* w = find(window);
    if (!w || w != own_pointer_window() || !w->is_visible() || w->pointer_seen()) {
        then();
        return;
    }
    pointer_waits_.push_back(std::move(then));
    if (pointer_patience_) return;
    // A surface is told once it is on the screen, with its first frame (which may take most of
    // a second on a busy machine with software GL); with no pointer nothing comes.
    constexpr guint kPatienceMs = 1200;
    pointer_patience_ = g_timeout_add(
        kPatienceMs,
        [](gpointer self) -> gboolean {
            auto* host = static_cast<LinuxHost*>(self);
            host->pointer_patience_ = 0;
            host->pointer_known();
            return G_SOURCE_REMOVE;
        },
        this);
}

void LinuxHost::pointer_known() {
    if (pointer_patience_) g_source_remove(std::exchange(pointer_patience_, 0));
    for (auto& then : std::exchange(pointer_waits_, {})) then();
}

}  // namespace gyrolune::platform::linux_host
