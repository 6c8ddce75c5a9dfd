// What the listener needs to know about the X server's input setup: which modifier bits stand for
// Alt (option), Super (command) and Num Lock, which key codes are modifier keys, and whether a
// pointer device's raw motion carries relative deltas.
#pragma once

#include "platform/linux/base/x11_types.h"

#include <cstdint>
#include <map>
#include <set>

namespace gyrolune::platform::linux_host {

struct ModifierLayout {
    unsigned option_mask = 0;                // the ModN bit holding Alt_L, Alt_R or Meta
    unsigned command_mask = 0;               // the ModN bit holding Super_L or Super_R
    unsigned num_lock_mask = 0;              // the ModN bit holding Num_Lock
    std::set<unsigned> modifier_keys;        // every key code of the modifier map
    std::map<unsigned, unsigned> key_masks;  // key code -> the mask bit of its modifier row
};

// Reads the server's modifier map. Where Alt or Super is in no row, Mod1 and Mod4 stand in.
ModifierLayout read_modifier_layout(Display* display);

// The modifier flags (platform/event_source.h) of a core state mask: Shift, Lock (caps lock),
// Control, the option and command rows, Num Lock as the numeric-pad bit; everything else dropped.
std::uint64_t flags_of_mask(unsigned mask, const ModifierLayout& layout);

// True when raw motion of the slave device `device` reports relative movement in its first two
// valuators: a pointer whose x and y axes are relative and which is not an XTEST device (those
// carry absolute positions for absolute fake motion). Absolute devices (tablets, touch screens,
// the tablet of a virtual machine) answer false.
bool device_reports_deltas(Display* display, int device);

}  // namespace gyrolune::platform::linux_host
