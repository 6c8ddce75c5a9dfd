// The recogniser commands of the page: recognize_stroke (one stroke judged in full) and
// check_custom_gesture (a recorded gesture vetted before the page saves it).
#pragma once

#include "app/commands_table.h"
#include "app/services.h"

namespace gyrolune::gesture {

// `services` name the applications a verdict's action label shows; without system services (null,
// or none set) an application is labelled by its file stem. They must outlive the table.
void register_enrolment_commands(app::CommandTable& table, const app::Services* services = nullptr);

}  // namespace gyrolune::gesture
