// Native glass on Linux/X11, where only KWin's blur can serve it: while the compositing manager
// blurs behind windows, a window's glass scene becomes its blur region (the property KWin reads)
// and the glass material, painted beneath the page in the window's own drawing. Everywhere else
// glass is unavailable and no window carries any.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>

#include "platform/glass.h"

namespace gyrolune::platform::linux_host {

class LinuxHost;

class LinuxGlass final : public Glass {
  public:
    // Whether glass can be drawn now; by default blur_behind_available on the default screen.
    using Probe = std::function<bool()>;
    explicit LinuxGlass(LinuxHost& host, Probe probe = {});
    ~LinuxGlass() override;
    LinuxGlass(const LinuxGlass&) = delete;
    LinuxGlass& operator=(const LinuxGlass&) = delete;

    // Asks the display server each time; also checked again when the compositing manager starts
    // or stops, and all glass is withdrawn when it is no longer available. Only a window whose
    // page is composited through GL has glass: painted without GL, this WebKit never clears what
    // a transparent page stops drawing, and over glass the page's own fills are transparent.
    bool supported(std::string_view window) override;
    std::optional<GlassSurface> surface(std::string_view window) override;
    // While glass is unavailable every scene counts as empty.
    void show(std::string_view window, const GlassScene& scene) override;

  private:
    struct Shown {
        GtkWidget* widget = nullptr;
        GlassScene scene;
        bool region = false;        // the window carries a blur region
        int width = 0, height = 0;  // the window's size the region was cut to
        gulong draw_handler = 0;
        gulong size_handler = 0;
    };
    static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static void on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer self);
    // Writes the blur region of the shown scene, cut to the window's present size.
    void write_region(Shown& shown);
    static void on_composited_changed(GdkScreen*, gpointer self);
    bool check();
    void withdraw_all();
    void paint(GtkWidget* widget, cairo_t* cr);

    LinuxHost& host_;
    Probe probe_;
    bool available_ = false;
    bool logged_ = false;
    std::map<std::string, Shown, std::less<>> windows_;
};

}  // namespace gyrolune::platform::linux_host
