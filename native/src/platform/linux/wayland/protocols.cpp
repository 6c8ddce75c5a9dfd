#include "platform/linux/wayland/protocols.h"

#include <wayland-client-protocol.h>

namespace gyrolune::platform::linux_wayland {
namespace {

// The object types of each message's arguments, null for plain values.
const wl_interface* create_keyboard_types[] = {&wl_seat_interface, &kVirtualKeyboard};
const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* new_handle_types[] = {&kToplevelHandle};
const wl_interface* seat_types[] = {&wl_seat_interface};
const wl_interface* rectangle_types[] = {&wl_surface_interface, nullptr, nullptr, nullptr, nullptr};
const wl_interface* output_types[] = {&wl_output_interface};
const wl_interface* parent_types[] = {&kToplevelHandle};

const wl_message manager_requests[] = {
    {"create_virtual_keyboard", "on", create_keyboard_types},
};

const wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "1", no_types},
};

const wl_message toplevel_manager_requests[] = {
    {"stop", "", no_types},
};
const wl_message toplevel_manager_events[] = {
    {"toplevel", "n", new_handle_types},
    {"finished", "", no_types},
};

const wl_message toplevel_requests[] = {
    {"set_maximized", "", no_types},
    {"unset_maximized", "", no_types},
    {"set_minimized", "", no_types},
    {"unset_minimized", "", no_types},
    {"activate", "o", seat_types},
    {"close", "", no_types},
    {"set_rectangle", "oiiii", rectangle_types},
    {"destroy", "", no_types},
    {"set_fullscreen", "2?o", output_types},
    {"unset_fullscreen", "2", no_types},
};
const wl_message toplevel_events[] = {
    {"title", "s", no_types},
    {"app_id", "s", no_types},
    {"output_enter", "o", output_types},
    {"output_leave", "o", output_types},
    {"state", "a", no_types},
    {"done", "", no_types},
    {"closed", "", no_types},
    {"parent", "3?o", parent_types},
};

}  // namespace

const wl_interface kVirtualKeyboardManager = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, manager_requests, 0, nullptr};
const wl_interface kVirtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4,
                                       keyboard_requests,         0, nullptr};
const wl_interface kToplevelManager = {
    "zwlr_foreign_toplevel_manager_v1", 3, 1,
    toplevel_manager_requests,          2, toplevel_manager_events};
const wl_interface kToplevelHandle = {
    "zwlr_foreign_toplevel_handle_v1", 3, 10, toplevel_requests, 8, toplevel_events};

}  // namespace gyrolune::platform::linux_wayland
