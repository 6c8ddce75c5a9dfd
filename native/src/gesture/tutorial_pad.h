// The command the tutorial page calls as the pointer enters and leaves its practice pad:
//   tutorial_pad {pointerOver: boolean} → null
// While the pointer is over the pad, a stroke drawn with the gesture modifier held is the pad's
// (see StrokeProgress and handle_stroke_event): it is judged once, by the pad, and runs nothing.
#pragma once

#include "app/commands_table.h"

namespace gyrolune::gesture {

// Adds tutorial_pad to the table.
void register_tutorial_pad_command(app::CommandTable& table);

}  // namespace gyrolune::gesture
