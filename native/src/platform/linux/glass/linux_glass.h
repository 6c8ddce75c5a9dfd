// Native glass on Linux/X11, where only KWin's blur can serve it: while the compositing manager
// blurs behind windows, a window's glass scene becomes its blur region (the property KWin reads)
// and the glass material, painted beneath the page in the window's own drawing, both following
// the melted outlines of its containers. Everywhere else glass is unavailable and no window
// carries any.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display_capabilities.h"
#include "platform/glass.h"
#include "platform/linux/glass/blur_property.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"

namespace gyrolune::platform::linux_host {

class LinuxHost;

class LinuxGlass final : public Glass {
  public:
    // What the display can do now, glass being drawn where it blurs behind windows
    // (DisplayCapabilities::blur_behind) in windows whose plan allows it; by default what the
    // host's DisplayWatch says.
    using Probe = std::function<DisplayCapabilities()>;
    explicit LinuxGlass(LinuxHost& host, Probe probe = {});
    ~LinuxGlass() override;
    LinuxGlass(const LinuxGlass&) = delete;
    LinuxGlass& operator=(const LinuxGlass&) = delete;

    // Checked each time; also whenever the host's DisplayWatch probes again (compositing starting
    // or stopping, KWin's announcement on the root window coming or going, KWin answering whether
    // its blur is loaded, which is asked again whenever a window's glass appears): all glass is
    // withdrawn in the glass's turn when it is no longer available, and every change is reported
    // in the pages' turn, once the windows and their glass are settled. Only a window whose
    // plan allows it has glass (WindowPlan::glass: its page is composited through GL; painted
    // without GL, this WebKit never clears what a transparent page stops drawing, and over glass
    // the page's own fills are transparent).
    bool supported(std::string_view window) override;
    std::optional<GlassSurface> surface(std::string_view window) override;
    // While glass is unavailable every scene counts as empty.
    void show(std::string_view window, const GlassScene& scene) override;
    void on_change(std::function<void()> changed) override { changed_ = std::move(changed); }

  private:
    struct Shown {
        GtkWidget* widget = nullptr;
        GlassScene scene;
        SceneShapes shapes;         // the scene's shapes, cut to the window's size
        GlassMaterial material;     // painted from `shapes`
        bool region = false;        // the window carries a blur region
        int width = 0, height = 0;  // the window's size the region was cut to
        gulong draw_handler = 0;
        gulong size_handler = 0;
    };
    static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static void on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer self);
    // Lays the shown scene's shapes out for the window's present size and writes their blur
    // region.
    void write_region(Shown& shown);
    bool check();
    // Checks again and withdraws all glass when it is gone; true when the answer changed (the
    // first answer is no change).
    bool recheck();
    void withdraw_all();
    void paint(GtkWidget* widget, cairo_t* cr);

    LinuxHost& host_;
    Probe probe_;
    bool available_ = false;
    bool logged_ = false;
    std::function<void()> changed_;
    std::map<std::string, Shown, std::less<>> windows_;
    // A change found in the glass's turn of a probe, reported in the pages' turn.
    bool unreported_ = false;
    int glass_turn_ = 0, pages_turn_ = 0;  // the subscriptions to the host's DisplayWatch
};

}  // namespace gyrolune::platform::linux_host
