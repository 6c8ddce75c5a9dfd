// How a window is made and painted, from what the display can do and what the window is for:
// one function answers it for every desktop (openbox alone, an X server without MIT-SHM, picom,
// KWin with or without its blur, a Wayland compositor with or without layer-shell) and every
// window. Plain values; platform/linux/window carries
// a plan out.
#pragma once

#include <optional>

#include "platform/display_capabilities.h"
#include "platform/manifest.h"

namespace gyrolune::platform {

// The window's visual: the screen's own, or one with an alpha channel that a compositing
// manager draws through.
enum class WindowVisual { screen, argb };

// Who puts the window's frames on the screen: GTK, or the overlay's own painter (one
// shared-memory image per frame, the next frame held back until the server has taken it).
enum class WindowPainter { gtk, shared_memory };

// What shows wherever the page paints nothing, and until its first frame since the window was
// shown: the page's own background colour (light or dark as the page is; the server fills the
// window with it as it maps), nothing (the desktop, live, through a composited window), a
// picture of the screen taken as the window maps (the desktop as it was then), or a fixed dark
// fill (an opaque overlay).
enum class WindowBackdrop { page_colour, clear, screen_picture, dark };

// WebKit's hardware acceleration policy for the window's page.
enum class PageGl { never, always };

// What kind of surface the window is: a toplevel that the window manager (or the compositor)
// places and frames, or a layer surface over every window, on the compositor's overlay layer and
// anchored to all edges of its output.
enum class WindowSurface { toplevel, layer };

struct WindowPlan {
    WindowVisual visual = WindowVisual::screen;
    // The window paints its own background (a transparent window): the theme paints none.
    bool own_background = false;
    WindowPainter painter = WindowPainter::gtk;
    WindowBackdrop backdrop = WindowBackdrop::page_colour;
    // Made at the primary monitor's size, since it is laid over a monitor at every showing.
    bool sized_to_primary_monitor = false;
    // Mapped out of the window manager's hands (override-redirect) while it takes no focus.
    bool unmanaged_without_focus = false;
    // At hiding, a managed window's frame is taken off the screen before the window itself.
    bool frame_unmapped_first = false;
    // At hiding, the window manager's frame is followed until it has left the screen, so that a
    // picture of the screen taken next does not hold it.
    bool leaving_frame_followed = false;
    // Its place is learnt from the window manager's configure events (the user moves it).
    bool position_from_configure = false;
    // A compositing manager is asked not to play its closing.
    bool skip_close_animation = false;
    PageGl gl = PageGl::never;
    // Glass may show beneath its page: the desktop blurs behind windows and the page is
    // composited through GL.
    bool glass = false;
    WindowSurface surface = WindowSurface::toplevel;
    // The pointer's place is what the window learns from its own pointer events since it was
    // shown: a Wayland session tells no client where the pointer is over other windows.
    bool pointer_from_own_events = false;
    // Its position is given to the window manager as the user's own (USPosition), which a
    // window manager keeps rather than placing the window itself.
    bool user_position = false;
    // Mapped with its size fixed, then let go: a tiling compositor floats a window of fixed size
    // as it maps it, where it would tile one into a column narrower than its minimum and cut it
    // off; floating, it can still be resized.
    bool fixed_size_at_map = false;

    bool operator==(const WindowPlan&) const = default;
};

// The plan for `window` on a display that can do `display`. A window already shown keeps the
// visual it was made with (`shown_with`) until it hides: the plan then answers for that visual,
// and the plan without it says what the window is made anew with once hidden.
WindowPlan plan_window(const DisplayCapabilities& display, const WindowDefinition& window,
                       std::optional<WindowVisual> shown_with = std::nullopt);

}  // namespace gyrolune::platform
