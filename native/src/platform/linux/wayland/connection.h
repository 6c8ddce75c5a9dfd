// A connection of the services' own to the Wayland compositor (WAYLAND_DISPLAY), apart from the
// toolkit's: the globals it announces and binding them. Used by one thread at a time.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::platform::linux_wayland {

class Connection {
  public:
    // Connects to `name` (null: WAYLAND_DISPLAY) and reads the globals; null when no compositor
    // answers.
    static std::unique_ptr<Connection> open(const char* name = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    // Whether the compositor offers a global of this interface (its name).
    bool offers(std::string_view interface) const;
    // Binds the first global of `interface` at min(its version, `version`); null when none.
    // `Proxy` is the interface's generated type (wl_seat, zwp_virtual_keyboard_manager_v1, ...).
    template <class Proxy>
    Proxy* bind(const wl_interface& interface, std::uint32_t version) {
        return static_cast<Proxy*>(bind_global(interface, version));
    }
    // Sends what is queued and handles every answer; false once the connection is broken.
    bool roundtrip();

  private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    Connection() = default;
    void* bind_global(const wl_interface& interface, std::uint32_t version);
    static void on_global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                          std::uint32_t version);
    static void on_global_remove(void* data, wl_registry*, std::uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
};

// Which of the protocols the program speaks beyond the core one a compositor offers.
struct CompositorGlobals {
    bool layer_shell = false;        // zwlr_layer_shell_v1 (spoken by gtk-layer-shell)
    bool virtual_keyboard = false;   // zwp_virtual_keyboard_manager_v1
    bool foreign_toplevels = false;  // zwlr_foreign_toplevel_manager_v1
    bool screen_copy = false;        // zwlr_screencopy_manager_v1 (read by grim)
};

// The one reading of a compositor's globals: a short connection to `name` (null: WAYLAND_DISPLAY),
// its registry listed and closed again. None when no compositor answers.
std::optional<CompositorGlobals> read_compositor_globals(const char* name = nullptr);

}  // namespace gyrolune::platform::linux_wayland
