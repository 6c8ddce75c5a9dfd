// The dial's exit. The overlay's page plays the dial's exit before it asks hide_surface, and under
// load a press of the summon shortcut lands in between: the dial on screen is already going, so
// the press asks for a new one, and the hide_surface of that going must not take the new one down.
//
// The exit is marked in the overlay's mode record (app::OverlayState) beside the mode, so that one
// lock reads and writes both; overlay_mode() is the mode alone, and every mode written replaces the
// marks.
#pragma once

#include <cstdint>

#include "app/handle.h"
#include "app/services.h"
#include "app/state.h"

namespace gyrolune::surfaces {

// The marks, beside the mode's values (kOverlayNothing, kOverlayInkOrNotice, kOverlayDial).
inline constexpr std::uint8_t kDialClosing = 0x10;   // the page has begun the dial's exit
inline constexpr std::uint8_t kDialReopened = 0x20;  // a dial was shown again during it
inline constexpr std::uint8_t kDialExitMarks = kDialClosing | kDialReopened;

// The overlay's mode without the exit's marks.
inline std::uint8_t overlay_mode(std::uint8_t record) {
    return record & static_cast<std::uint8_t>(~kDialExitMarks);
}
inline std::uint8_t overlay_mode(app::AppState& state) {
    return overlay_mode(state.overlay_state.get());
}

// The overlay's page begins the dial's exit (the command dial_closing). Logs "dial: closing".
void dial_closing(app::AppHandle& app);

// A dial was shown: one shown during an exit is marked, so that exit's hide_surface leaves it.
void dial_shown(app::AppHandle& app);

// True while the page plays the exit of the dial on screen: a summon opens a new one.
bool dial_is_closing(app::AppState& state);

// The page's hide_surface from the overlay: dismiss_overlay, unless a dial was shown after the
// page began the exit this call ends ("summon: a dial opened while the last one closed; it stays").
void dismiss_overlay_from_page(app::AppHandle& app, const app::Services& services);

}  // namespace gyrolune::surfaces
