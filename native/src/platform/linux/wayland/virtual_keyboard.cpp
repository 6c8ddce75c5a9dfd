#include "platform/linux/wayland/virtual_keyboard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/linux/wayland/connection.h"
#include "system/key_sequence.h"

namespace gyrolune::platform::linux_wayland {

struct VirtualKeyboard::Parts {
    std::unique_ptr<Connection> connection;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;

    ~Parts() {
        if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
        if (manager != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager);
        if (seat != nullptr) wl_seat_destroy(seat);
        if (connection) wl_display_flush(connection->display());
        if (state != nullptr) xkb_state_unref(state);
        if (keymap != nullptr) xkb_keymap_unref(keymap);
        if (context != nullptr) xkb_context_unref(context);
    }
};

namespace {

// The keymap's text in a memory file the compositor maps, sealed once written so that its size
// and bytes stay what was sent; -1 on failure.
int keymap_file(const std::string& text, std::uint32_t& size) {
    const int fd = memfd_create("gyrolune-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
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
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) < 0) {
        ::close(fd);
        return -1;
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
    if (!p->connection) return nullptr;
    p->seat = p->connection->bind<wl_seat>(wl_seat_interface, 1);
    p->manager = p->connection->bind<zwp_virtual_keyboard_manager_v1>(
        zwp_virtual_keyboard_manager_v1_interface, 1);
    if (p->seat == nullptr || p->manager == nullptr) return nullptr;
    p->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(p->manager, p->seat);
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
    zwp_virtual_keyboard_v1_keymap(p->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    ::close(fd);  // libwayland sends a duplicate
    if (!p->connection->roundtrip()) return nullptr;
    return std::unique_ptr<VirtualKeyboard>(new VirtualKeyboard(std::move(p)));
}

bool VirtualKeyboard::post(const std::vector<unsigned>& modifiers, unsigned key) {
    Parts& p = *parts_;
    const bool sent = system::send_combination(modifiers, key, [&](unsigned code, bool down) {
        zwp_virtual_keyboard_v1_key(
            p.keyboard, now_ms(), code,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The modifier state as the key changed it, in the keymap's own indices.
        xkb_state_update_key(p.state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(
            p.keyboard, xkb_state_serialize_mods(p.state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(p.state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(p.state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(p.state, XKB_STATE_LAYOUT_EFFECTIVE));
        return wl_display_flush(p.connection->display()) >= 0;
    });
    return p.connection->roundtrip() && sent;
}

}  // namespace gyrolune::platform::linux_wayland
