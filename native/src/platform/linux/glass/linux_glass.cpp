#include "platform/linux/glass/linux_glass.h"

#include <string_view>

#include "log/log.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/glass/blur_property.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"
#include "platform/linux/host/linux_host.h"
#include "platform/linux/page/appearance.h"
#include "platform/window_plan.h"

namespace gyrolune::platform::linux_host {

LinuxGlass::LinuxGlass(LinuxHost& host, Probe probe) : host_(host), probe_(std::move(probe)) {
    if (!probe_) probe_ = [this] { return host_.display().capabilities(); };
    glass_turn_ = host_.display().subscribe(DisplayListener::glass, [this](const auto&) {
        if (recheck()) unreported_ = true;
    });
    pages_turn_ = host_.display().subscribe(DisplayListener::pages, [this](const auto&) {
        if (!unreported_) return;
        unreported_ = false;
        if (changed_) changed_();
    });
}

LinuxGlass::~LinuxGlass() {
    host_.display().unsubscribe(pages_turn_);
    host_.display().unsubscribe(glass_turn_);
    for (auto& [label, shown] : windows_) {
        if (!shown.draw_handler || !host_.find(label)) continue;
        g_signal_handler_disconnect(shown.widget, shown.draw_handler);
        g_signal_handler_disconnect(shown.widget, shown.size_handler);
    }
}

bool LinuxGlass::check() {
    const bool now = probe_().blur_behind();
    if (!logged_ || now != available_)
        gesture::log_line(now ? "glass: the compositing manager blurs behind windows"
                              : "glass: no blur behind windows; the page paints its glass opaque");
    logged_ = true;
    available_ = now;
    return now;
}

bool LinuxGlass::supported(std::string_view window) {
    if (recheck() && changed_) changed_();
    if (!available_) return false;
    WebWindow* w = host_.find(window);
    return w && plan_window(probe_(), w->definition()).glass;
}

std::optional<GlassSurface> LinuxGlass::surface(std::string_view window) {
    WebWindow* w = host_.find(window);
    if (!w || !gtk_widget_get_realized(GTK_WIDGET(w->gtk_window()))) return std::nullopt;
    GtkWidget* view = GTK_WIDGET(w->view());
    // The page's viewport fills the window; its y axis points down, as GTK's does.
    return GlassSurface{static_cast<double>(gtk_widget_get_allocated_width(view)),
                        static_cast<double>(gtk_widget_get_allocated_height(view)), true, true};
}

void LinuxGlass::show(std::string_view window, const GlassScene& given) {
    WebWindow* w = host_.find(window);
    if (!w) return;
    static const GlassScene kNothing;
    const GlassScene& scene = available_ ? given : kNothing;
    auto it = windows_.find(window);
    if (it == windows_.end()) {
        if (scene.empty()) return;
        it = windows_.emplace(std::string(window), Shown{}).first;
    }
    Shown& shown = it->second;
    GtkWidget* widget = GTK_WIDGET(w->gtk_window());
    if (!shown.draw_handler) {
        shown.widget = widget;
        // After the class handler: the page has been drawn, and the material goes beneath it.
        shown.draw_handler =
            g_signal_connect_after(widget, "draw", G_CALLBACK(&LinuxGlass::on_draw), this);
        // A window resized after its glass was given (the overlay fitted to another monitor)
        // has its region cut anew.
        shown.size_handler = g_signal_connect_after(
            widget, "size-allocate", G_CALLBACK(&LinuxGlass::on_size_allocate), this);
    }
    // An unchanged scene keeps its region and material (a resize cuts the region anew itself).
    if (shown.scene == scene) return;
    // Glass appearing: KWin announces no unloading of its blur, so it is asked again now, and
    // glass it no longer blurs goes when it answers.
    if (shown.scene.empty()) host_.display().refresh_blur();
    shown.scene = scene;
    write_region(shown);
    gtk_widget_queue_draw(widget);
}

void LinuxGlass::write_region(Shown& shown) {
    shown.width = gtk_widget_get_allocated_width(shown.widget);
    shown.height = gtk_widget_get_allocated_height(shown.widget);
    shown.shapes = scene_shapes(shown.scene, shown.width, shown.height,
                                gtk_widget_get_scale_factor(shown.widget));
    shown.material.reset();
    const std::vector<BlurRect> rects = blur_rectangles(shown.shapes);
    if (!rects.empty() || shown.region)
        write_blur_region(gtk_widget_get_window(shown.widget), rects);
    shown.region = !rects.empty();
}

void LinuxGlass::on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer self) {
    auto* glass = static_cast<LinuxGlass*>(self);
    for (auto& [label, shown] : glass->windows_) {
        if (shown.widget != widget || shown.scene.empty()) continue;
        if (shown.width != gtk_widget_get_allocated_width(widget) ||
            shown.height != gtk_widget_get_allocated_height(widget))
            glass->write_region(shown);
    }
}

gboolean LinuxGlass::on_draw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    static_cast<LinuxGlass*>(self)->paint(widget, cr);
    return FALSE;
}

void LinuxGlass::paint(GtkWidget* widget, cairo_t* cr) {
    for (auto& [label, shown] : windows_) {
        if (shown.widget != widget || shown.scene.empty()) continue;
        shown.material.paint(cr, shown.shapes, dark_appearance(widget));
    }
}

bool LinuxGlass::recheck() {
    // The first answer is no change: nobody was told anything before it.
    const bool known = logged_, was = available_;
    if (!check()) withdraw_all();
    return known && was != available_;
}

void LinuxGlass::withdraw_all() {
    for (auto& [label, shown] : windows_) {
        if (!host_.find(label)) continue;
        if (shown.region) write_blur_region(gtk_widget_get_window(shown.widget), {});
        shown.region = false;
        if (!shown.scene.empty()) gtk_widget_queue_draw(shown.widget);
        shown.scene = {};
        shown.shapes = {};
        shown.material.reset();
    }
}

}  // namespace gyrolune::platform::linux_host
