// How each window of the application's own manifest is made and painted on each kind of desktop
// it was tried on: openbox alone, an X server without MIT-SHM (a remote display), picom, KWin with
// its blur, with the blur announced but unloaded or not announced at all, KWin not answering on
// the session bus; a shown overlay when compositing starts or stops under it; and Wayland
// sessions, with layer-shell and through XWayland.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/window_plan.h"
#include "shell/manifest.h"

namespace gyrolune::platform {
namespace {

const WindowDefinition& window(std::string_view label) {
    static const Manifest manifest = shell::build_manifest({}, {});
    for (const WindowDefinition& w : manifest.windows)
        if (w.label == label) return w;
    ADD_FAILURE() << "no window " << label;
    return manifest.windows.front();
}

DisplayCapabilities openbox() {
    DisplayCapabilities d;
    d.shared_memory = true;
    d.argb_visual = true;
    return d;
}
DisplayCapabilities remote() {
    DisplayCapabilities d = openbox();
    d.shared_memory = false;
    return d;
}
DisplayCapabilities picom() {
    DisplayCapabilities d = openbox();
    d.composited = true;
    return d;
}
DisplayCapabilities kwin(bool announced, std::optional<bool> loaded) {
    DisplayCapabilities d = picom();
    d.blur_announced = announced;
    d.blur_loaded = loaded;
    return d;
}

DisplayCapabilities without_argb() {
    DisplayCapabilities d = picom();
    d.argb_visual = false;
    return d;
}

// A Wayland compositor with layer-shell (sway, KWin, Hyprland), GyroLune its Wayland client.
DisplayCapabilities layer_shell_compositor() {
    DisplayCapabilities d;
    d.wayland_session = true;
    d.composited = true;
    d.argb_visual = true;
    d.layer_shell = true;
    return d;
}
// GNOME's Wayland session: no layer-shell, GyroLune an X11 client through XWayland, composited.
DisplayCapabilities xwayland() {
    DisplayCapabilities d = picom();
    d.wayland_session = true;
    return d;
}

TEST(WindowPlan, EachWindowOnEachDesktop) {
    constexpr auto screen = WindowVisual::screen, argb = WindowVisual::argb;
    constexpr auto shm = WindowPainter::shared_memory, gtk = WindowPainter::gtk;
    constexpr auto picture = WindowBackdrop::screen_picture, clear = WindowBackdrop::clear,
                   colour = WindowBackdrop::page_colour;
    const std::optional<WindowVisual> hidden;
    const struct {
        const char* desktop;
        DisplayCapabilities display;
        const char* window;
        std::optional<WindowVisual> shown_with;
        WindowVisual visual;
        WindowPainter painter;
        WindowBackdrop backdrop;
        bool glass;
    } cases[] = {
        {"openbox alone", openbox(), "main", hidden, screen, shm, picture, false},
        {"openbox alone", openbox(), "settings", hidden, argb, gtk, colour, false},
        {"no MIT-SHM", remote(), "main", hidden, screen, gtk, picture, false},
        {"no MIT-SHM", remote(), "tutorial", hidden, argb, gtk, colour, false},
        {"picom", picom(), "main", hidden, argb, shm, clear, false},
        {"picom", picom(), "settings", hidden, argb, gtk, colour, false},
        {"KWin with its blur", kwin(true, true), "main", hidden, argb, shm, clear, true},
        {"KWin with its blur", kwin(true, true), "settings", hidden, argb, gtk, colour, false},
        {"KWin with its blur", kwin(true, true), "tutorial", hidden, argb, gtk, colour, false},
        {"KWin not on the bus", kwin(true, std::nullopt), "main", hidden, argb, shm, clear, true},
        {"KWin, blur unloaded", kwin(true, false), "main", hidden, argb, shm, clear, false},
        {"KWin without its blur", kwin(false, true), "main", hidden, argb, shm, clear, false},
        {"no ARGB visual", without_argb(), "main", hidden, screen, shm, picture, false},
        {"picom starts, overlay shown", picom(), "main", screen, screen, shm, picture, false},
        {"compositing stops, overlay shown", openbox(), "main", argb, argb, shm, picture, false},
        {"compositing stops, settings shown", openbox(), "settings", argb, argb, gtk, colour,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + ", " + c.window);
        const WindowPlan plan = plan_window(c.display, window(c.window), c.shown_with);
        EXPECT_EQ(plan.visual, c.visual);
        EXPECT_EQ(plan.painter, c.painter);
        EXPECT_EQ(plan.backdrop, c.backdrop);
        EXPECT_EQ(plan.glass, c.glass);
        EXPECT_TRUE(plan.own_background) << "every window of the manifest is transparent";
    }
}

// What the overlay's role brings, whatever the desktop: the manifest gives it to the overlay
// alone.
TEST(WindowPlan, TheOverlaysRoleComesFromTheManifest) {
    for (const DisplayCapabilities& display : {openbox(), picom(), kwin(true, true)}) {
        const WindowPlan overlay = plan_window(display, window("main"));
        EXPECT_EQ(overlay.gl, PageGl::always) << "a transparent page needs GL to be cleared";
        EXPECT_TRUE(overlay.unmanaged_without_focus && overlay.skip_close_animation &&
                    overlay.sized_to_primary_monitor && overlay.frame_unmapped_first);
        EXPECT_FALSE(overlay.leaving_frame_followed || overlay.position_from_configure);
        for (const char* label : {"settings", "tutorial"}) {
            SCOPED_TRACE(label);
            const WindowPlan normal = plan_window(display, window(label));
            EXPECT_EQ(normal.gl, PageGl::never) << "GL costs the web process some 200 MB";
            EXPECT_FALSE(normal.unmanaged_without_focus || normal.skip_close_animation ||
                         normal.sized_to_primary_monitor || normal.frame_unmapped_first);
            EXPECT_TRUE(normal.leaving_frame_followed && normal.position_from_configure);
        }
    }
}

// In a Wayland session the overlay learns the pointer from its own events; with layer-shell it is
// a layer surface that GTK paints, with none of the X server's workarounds, and the normal windows
// stay toplevels. Through XWayland the overlay is the X11 one, but always managed, at a position
// it asks to keep: the compositor shows no window made override-redirect after it was made.
TEST(WindowPlan, EachWindowInAWaylandSession) {
    constexpr auto layer = WindowSurface::layer, toplevel = WindowSurface::toplevel;
    constexpr auto shm = WindowPainter::shared_memory, gtk = WindowPainter::gtk;
    const struct {
        const char* desktop;
        DisplayCapabilities display;
        const char* window;
        WindowSurface surface;
        WindowPainter painter;
        bool pointer_from_own_events;
        bool override_redirect;
        bool x11_workarounds;  // frame unmapped first, close animation skipped
        bool user_position;
        bool fixed_size_at_map;  // the resizable settings window, for a tiling compositor
    } cases[] = {
        {"layer-shell", layer_shell_compositor(), "main", layer, gtk, true, false, false, false,
         false},
        {"layer-shell", layer_shell_compositor(), "settings", toplevel, gtk, false, false, false,
         false, true},
        {"layer-shell", layer_shell_compositor(), "tutorial", toplevel, gtk, false, false, false,
         false, false},
        {"XWayland", xwayland(), "main", toplevel, shm, true, false, true, true, false},
        {"XWayland", xwayland(), "settings", toplevel, gtk, false, false, false, false, false},
        {"X11", picom(), "main", toplevel, shm, false, true, true, false, false},
        {"X11", picom(), "settings", toplevel, gtk, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + ", " + c.window);
        const WindowPlan plan = plan_window(c.display, window(c.window));
        EXPECT_EQ(plan.surface, c.surface);
        EXPECT_EQ(plan.painter, c.painter);
        EXPECT_EQ(plan.pointer_from_own_events, c.pointer_from_own_events);
        EXPECT_EQ(plan.unmanaged_without_focus, c.override_redirect);
        EXPECT_EQ(plan.frame_unmapped_first, c.x11_workarounds);
        EXPECT_EQ(plan.skip_close_animation, c.x11_workarounds);
        EXPECT_EQ(plan.user_position, c.user_position);
        EXPECT_EQ(plan.fixed_size_at_map, c.fixed_size_at_map);
        if (c.surface == layer) {
            EXPECT_EQ(plan.backdrop, WindowBackdrop::clear) << "the compositor shows through";
            EXPECT_EQ(plan.visual, WindowVisual::argb);
            EXPECT_FALSE(plan.sized_to_primary_monitor) << "anchored to its output's edges";
            EXPECT_EQ(plan.gl, PageGl::always);
        }
        if (c.display.layer_shell) {
            EXPECT_FALSE(plan.leaving_frame_followed);
        }
    }
}

// Made anew once hidden: the plan without the kept visual is the one a hidden window gets.
TEST(WindowPlan, AShownOverlayIsMadeAnewOnceHidden) {
    const WindowPlan kept = plan_window(picom(), window("main"), WindowVisual::screen);
    const WindowPlan anew = plan_window(picom(), window("main"));
    EXPECT_NE(kept.visual, anew.visual);
    EXPECT_EQ(anew, plan_window(picom(), window("main"), WindowVisual::argb));
}

// An opaque overlay (no transparent flag) shows a dark fill and keeps the screen's visual.
TEST(WindowPlan, AnOpaqueOverlayFillsItselfDark) {
    WindowDefinition opaque = window("main");
    opaque.transparent = false;
    const WindowPlan plan = plan_window(picom(), opaque);
    EXPECT_EQ(plan.backdrop, WindowBackdrop::dark);
    EXPECT_EQ(plan.visual, WindowVisual::screen);
    EXPECT_EQ(plan.painter, WindowPainter::gtk);
    EXPECT_FALSE(plan.own_background);
}

}  // namespace
}  // namespace gyrolune::platform
