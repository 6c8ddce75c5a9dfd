// The recogniser installed for the whole process: read by the stroke listener and the
// recognise command, replaced at setup and whenever the recorded gestures change.
#pragma once

#include <memory>
#include <span>

#include "recognizer/recognizer.h"

namespace gyrolune::recognizer {

// Builds a recogniser with these custom shapes (outside the lock) and swaps it in. Readers that
// took the previous one keep it until they let go.
void install(std::span<const CustomShape> custom);

// The installed recogniser; the first call without an install builds one with the built-ins only.
std::shared_ptr<const Recognizer> active();

}  // namespace gyrolune::recognizer
