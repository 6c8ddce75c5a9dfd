// The two wlroots protocols the services speak, described for libwayland-client by hand: the
// virtual keyboard (posting keys) and the foreign toplevels (the application in front). Only the
// requests and events used here are named; the tables list every message in protocol order, as the
// wire's opcodes need.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace gyrolune::platform::linux_wayland {

extern const wl_interface kVirtualKeyboardManager;  // zwp_virtual_keyboard_manager_v1, version 1
extern const wl_interface kVirtualKeyboard;         // zwp_virtual_keyboard_v1, version 1
extern const wl_interface kToplevelManager;         // zwlr_foreign_toplevel_manager_v1, version 3
extern const wl_interface kToplevelHandle;          // zwlr_foreign_toplevel_handle_v1, version 3

// Request opcodes.
namespace vk_manager {
inline constexpr std::uint32_t create_virtual_keyboard = 0;
}
namespace vk {
inline constexpr std::uint32_t keymap = 0, key = 1, modifiers = 2, destroy = 3;
inline constexpr std::uint32_t keymap_format_xkb_v1 = 1;
}  // namespace vk
namespace toplevel_manager {
inline constexpr std::uint32_t stop = 0;
}
namespace toplevel {
inline constexpr std::uint32_t activate = 4, destroy = 7;
inline constexpr std::uint32_t state_activated = 2;
}  // namespace toplevel

// The events of the toplevel manager and of a toplevel handle, in protocol order.
struct ToplevelManagerListener {
    void (*toplevel)(void* data, wl_proxy* manager, wl_proxy* handle);
    void (*finished)(void* data, wl_proxy* manager);
};
struct ToplevelHandleListener {
    void (*title)(void* data, wl_proxy* handle, const char* title);
    void (*app_id)(void* data, wl_proxy* handle, const char* app_id);
    void (*output_enter)(void* data, wl_proxy* handle, wl_proxy* output);
    void (*output_leave)(void* data, wl_proxy* handle, wl_proxy* output);
    void (*state)(void* data, wl_proxy* handle, wl_array* state);
    void (*done)(void* data, wl_proxy* handle);
    void (*closed)(void* data, wl_proxy* handle);
    void (*parent)(void* data, wl_proxy* handle, wl_proxy* parent);
};

}  // namespace gyrolune::platform::linux_wayland
