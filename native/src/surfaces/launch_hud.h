// The launch notice: played once per run by the overlay page after start, click-through and
// unfocused, only once the tutorial is done, never over the dial or the ink, and not in a start
// made to open the dial.
#pragma once

#include <string_view>

#include "app/commands_table.h"
#include "app/handle.h"
#include "app/services.h"

namespace gyrolune::surfaces {

inline constexpr std::string_view kLaunchHudLine = "launch hud: showing";

// Main thread. True when the notice may play now: asked from main, launchHud on, the tutorial
// completed, not played yet in this run, the overlay showing nothing and no dial waiting for the
// overlay's page (app::OverlayPageReady). Then the notice is marked
// played, the overlay is in the ink or notice mode and main has been fitted to the monitor under
// the pointer and shown click-through and unfocused. False otherwise, with nothing changed.
bool show_launch_hud(app::AppHandle& app, const app::Services& services, std::string_view window);

inline constexpr std::string_view kNoticeShowingLine = "overlay notice: showing";

// Main thread. Shows main over the monitor under the pointer, click-through and unfocused, and
// sends it "overlay-notice" with `title` and `line`: the page plays them in the launch notice's
// place and dismisses the overlay. Only while the overlay shows nothing (it never covers the dial
// or ink); false then, and without a main window.
bool show_overlay_notice(app::AppHandle& app, const app::Services& services, std::string_view title,
                         std::string_view line);

// show_launch_hud as a page command. `services` must outlive the table.
void register_launch_hud_command(app::CommandTable& table, const app::Services& services);

}  // namespace gyrolune::surfaces
