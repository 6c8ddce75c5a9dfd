#include "platform/window_plan.h"

namespace gyrolune::platform {

WindowPlan plan_window(const DisplayCapabilities& display, const WindowDefinition& window,
                       std::optional<WindowVisual> shown_with) {
    const bool overlay = window.role == WindowRole::overlay;
    WindowPlan plan;
    plan.own_background = window.transparent;
    // Without a compositing manager the overlay paints the screen beneath its page itself, and
    // the server would ignore an alpha channel: a window of a depth other than the screen's costs
    // the server a window-sized picture of its own at every map, filled from the screen beneath
    // and converted pixel by pixel (some 40 ms before the first frame on a software server).
    const bool alpha =
        window.transparent && display.argb_visual && (display.composited || !overlay);
    plan.visual = alpha ? WindowVisual::argb : WindowVisual::screen;
    const WindowVisual visual = shown_with.value_or(plan.visual);
    if (!overlay)
        plan.backdrop = WindowBackdrop::page_colour;
    else if (!window.transparent)
        plan.backdrop = WindowBackdrop::dark;
    else if (display.composited && visual == WindowVisual::argb)
        plan.backdrop = WindowBackdrop::clear;
    else
        // Shown without an alpha channel when compositing starts, the overlay goes on painting
        // the screen beneath (else it would turn black) until it hides.
        plan.backdrop = WindowBackdrop::screen_picture;
    plan.visual = visual;
    // Painted by GTK, every frame of the overlay cost the server a new window-sized buffer and
    // several full-screen passes; without MIT-SHM (a remote display) GTK paints it still.
    plan.painter = overlay && window.transparent && display.shared_memory
                       ? WindowPainter::shared_memory
                       : WindowPainter::gtk;
    plan.sized_to_primary_monitor = overlay;
    // A managed window is taken in anew on every map, with the server grabbed meanwhile (some
    // 50 ms with openbox), and every round trip of ours waits behind that.
    plan.unmanaged_without_focus = overlay;
    // The managed overlay's frame would show its black where the overlay was.
    plan.frame_unmapped_first = overlay;
    // The overlay's picture of the screen is taken once the normal windows hidden for it left.
    plan.leaving_frame_followed = !overlay;
    // The overlay is placed by the application at every showing; learning its place would cost
    // round trips to the server on every configure event while it maps.
    plan.position_from_configure = !overlay;
    // KWin plays a closing window's last picture out as it goes: a dismissed overlay would fade
    // out again as it was before its page cleared it.
    plan.skip_close_animation = overlay;
    // The transparent overlay's page is composited through GL: painted without it, this WebKit
    // never clears what a transparent page stops drawing. The normal windows' opaque pages paint
    // well without, which spares the web process some 200 MB where GL is software.
    plan.gl = overlay ? PageGl::always : PageGl::never;
    plan.glass = plan.gl == PageGl::always && display.blur_behind();
    plan.pointer_from_own_events = overlay && display.wayland_session;
    if (overlay && display.wayland_session && !display.layer_shell) {
        // Through XWayland the compositor is the window manager, and it may learn whether a
        // window is override-redirect only as the window is made: weston never shows one made
        // unmanaged later. The overlay stays managed, with or without the focus, and asks to be
        // left where it is put. (Full-screen it would lie over its monitor exactly, but weston
        // lays an opaque black curtain behind every full-screen window; weston frames even an
        // undecorated window in a shadow margin, so there it lies 32 pixels down and right.)
        plan.unmanaged_without_focus = false;
        plan.user_position = true;
    }
    if (display.layer_shell) {
        // A Wayland client: the compositor places, frames and maps every surface itself, and
        // the overlay is laid over all windows of its output as a layer surface. Nothing of the
        // X server's is there to spare or work around.
        plan.leaving_frame_followed = false;
        plan.position_from_configure = false;
        // sway and other tiling compositors tile every toplevel that does not ask otherwise.
        plan.fixed_size_at_map = window.resizable && window.min_width.has_value();
        if (overlay) {
            plan.surface = WindowSurface::layer;
            plan.painter = WindowPainter::gtk;
            plan.sized_to_primary_monitor = false;
            plan.unmanaged_without_focus = false;
            plan.frame_unmapped_first = false;
            plan.skip_close_animation = false;
        }
    }
    return plan;
}

}  // namespace gyrolune::platform
