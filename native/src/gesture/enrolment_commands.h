// The recogniser commands of the page: recognize_stroke (one stroke judged in full) and
// check_custom_gesture (a recorded gesture vetted before the page saves it).
#pragma once

#include "app/commands_table.h"

namespace gyrolune::gesture {

void register_enrolment_commands(app::CommandTable& table);

}  // namespace gyrolune::gesture
