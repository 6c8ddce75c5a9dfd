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

#include "platform/glass.h"
#include "platform/linux/display/kwin_blur.h"
#include "platform/linux/glass/blur_property.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"

namespace gyrolune::platform::linux_host {

class LinuxHost;

class LinuxGlass final : public Glass {
  public:
    // Whether glass can be drawn now; by default blur_behind_available on the default screen,
    // unless KWin says its blur effect is not loaded.
    using Probe = std::function<bool()>;
    explicit LinuxGlass(LinuxHost& host, Probe probe = {});
    ~LinuxGlass() override;
    LinuxGlass(const LinuxGlass&) = delete;
    LinuxGlass& operator=(const LinuxGlass&) = delete;

    // Asks the display server each time; also checked again when the compositing manager starts
    // or stops, when KWin's announcement on the root window comes or goes and when KWin answers
    // whether its blur is loaded (asked again whenever a window's glass appears): all glass is
    // withdrawn when it is no longer available, and every change is reported. Only a window
    // whose page is composited through GL has glass: painted without GL, this WebKit never
    // clears what a transparent page stops drawing, and over glass the page's own fills are
    // transparent.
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
    static void on_composited_changed(GdkScreen*, gpointer self);
    bool check();
    // Checks again; withdraws all glass when it is gone and reports a change (the first answer
    // is none).
    void recheck();
    void withdraw_all();
    void paint(GtkWidget* widget, cairo_t* cr);

    LinuxHost& host_;
    Probe probe_;
    bool available_ = false;
    bool logged_ = false;
    std::function<void()> changed_;
    std::map<std::string, Shown, std::less<>> windows_;
    // Both report to recheck(); made last, gone first.
    std::unique_ptr<BlurAnnouncementWatch> announcement_;
    std::unique_ptr<KWinBlur> kwin_;
};

}  // namespace gyrolune::platform::linux_host
