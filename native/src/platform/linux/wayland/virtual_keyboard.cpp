#include "platform/linux/wayland/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/linux/wayland/connection.h"
#include "platform/linux/wayland/protocols.h"
#include "system/key_sequence.h"

namespace gyrolune::platform::linux_wayland {

struct VirtualKeyboard::Parts {
    std::unique_ptr<Connection> connection;
    wl_proxy* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;

    ~Parts() {
        if (keyboard != nullptr)
            wl_proxy_marshal_flags(keyboard, vk::destroy, nullptr, wl_proxy_get_version(keyboard),
                                   WL_MARSHAL_FLAG_DESTROY);
        if (manager != nullptr) wl_proxy_destroy(manager);
        if (seat != nullptr) wl_proxy_destroy(seat);
        if (connection) wl_display_flush(connection->display());
        if (state != nullptr) xkb_state_unref(state);
        if (keymap != nullptr) xkb_keymap_unref(keymap);
        if (context != nullptr) xkb_context_unref(context);
    }
};

namespace {

// The keymap's text in a sealed memory file the compositor maps; -1 on failure.
int keymap_file(const std::string& text, std::uint32_t& size) {
    const int fd = memfd_create("gyrolune-keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size = static_cast<std::uint32_t>(text.size() + 1);  // with its terminating zero
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, text.c_str() + written, size - written);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    return fd;
}

std::uint32_t now_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
VirtualKeyboard::~VirtualKeyboard() = default;

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::open(const char* display) {
    auto p = std::make_unique<Parts>();
    p->connection = Connection::open(display);
    if (!p->connection || !p->connection->offers(kVirtualKeyboardManager)) return nullptr;
    p->seat = p->connection->bind(wl_seat_interface, 1);
    p->manager = p->connection->bind(kVirtualKeyboardManager, 1);
    if (p->seat == nullptr || p->manager == nullptr) return nullptr;
    p->keyboard = wl_proxy_marshal_flags(p->manager, vk_manager::create_virtual_keyboard,
                                         &kVirtualKeyboard, 1, 0, p->seat, nullptr);
    if (p->keyboard == nullptr) return nullptr;

    p->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (p->context == nullptr) return nullptr;
    p->keymap = xkb_keymap_new_from_names(p->context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (p->keymap == nullptr) return nullptr;
    p->state = xkb_state_new(p->keymap);
    char* text = xkb_keymap_get_as_string(p->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (p->state == nullptr || text == nullptr) return nullptr;
    std::uint32_t size = 0;
    const int fd = keymap_file(text, size);
    std::free(text);
    if (fd < 0) return nullptr;
    wl_proxy_marshal_flags(p->keyboard, vk::keymap, nullptr, 1, 0, vk::keymap_format_xkb_v1, fd,
                           size);
    ::close(fd);  // libwayland sends a duplicate
    if (!p->connection->roundtrip()) return nullptr;
    return std::unique_ptr<VirtualKeyboard>(new VirtualKeyboard(std::move(p)));
}

bool VirtualKeyboard::post(const std::vector<unsigned>& modifiers, unsigned key) {
    Parts& p = *parts_;
    const bool sent = system::send_combination(modifiers, key, [&](unsigned code, bool down) {
        wl_proxy_marshal_flags(
            p.keyboard, vk::key, nullptr, 1, 0, now_ms(), code,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The modifier state as the key changed it, in the keymap's own indices.
        xkb_state_update_key(p.state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        wl_proxy_marshal_flags(p.keyboard, vk::modifiers, nullptr, 1, 0,
                               xkb_state_serialize_mods(p.state, XKB_STATE_MODS_DEPRESSED),
                               xkb_state_serialize_mods(p.state, XKB_STATE_MODS_LATCHED),
                               xkb_state_serialize_mods(p.state, XKB_STATE_MODS_LOCKED),
                               xkb_state_serialize_layout(p.state, XKB_STATE_LAYOUT_EFFECTIVE));
        return wl_display_flush(p.connection->display()) >= 0;
    });
    return p.connection->roundtrip() && sent;
}

bool virtual_keyboard_offered() {
    return compositor_offers(kVirtualKeyboardManager);
}

}  // namespace gyrolune::platform::linux_wayland
