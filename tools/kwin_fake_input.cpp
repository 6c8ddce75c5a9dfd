// A pointer and a keyboard for KWin's Wayland seat, for the tests under tools/with-kwin-wayland
// (whose virtual output has no input devices): a client of KWin's fake input
// (org_kde_kwin_fake_input), which KWin offers only to the programs it trusts (the rig lists this
// one). It does as it is told on standard input, one request a line:
//
//   move X Y          the pointer to (X, Y), in the output's logical pixels
//   click             a press and release of the left button
//   keys CODE...      a chord: each evdev key code pressed in order, then released in reverse
//                     (125 42 32: Super+Shift+D; 4: the digit 3; 1: Escape)
//
// It answers each line with "ok" once the compositor has taken it (a round trip), and keeps its
// device until its input ends: the seat loses it with the client.
//
// The protocol is described here by hand, request by request in its protocol order; nothing of
// it is generated.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Requests of org_kde_kwin_fake_input, by opcode.
enum Request : uint32_t {
    kAuthenticate = 0,
    kPointerMotion,
    kButton,
    kAxis,
    kTouchDown,
    kTouchMotion,
    kTouchUp,
    kTouchCancel,
    kTouchFrame,
    kPointerMotionAbsolute,
    kKeyboardKey,
};

const wl_message kRequests[] = {
    {"authenticate", "ss", nullptr},  {"pointer_motion", "ff", nullptr},
    {"button", "uu", nullptr},        {"axis", "uf", nullptr},
    {"touch_down", "2uff", nullptr},  {"touch_motion", "2uff", nullptr},
    {"touch_up", "2u", nullptr},      {"touch_cancel", "2", nullptr},
    {"touch_frame", "2", nullptr},    {"pointer_motion_absolute", "3ff", nullptr},
    {"keyboard_key", "4uu", nullptr},
};
const wl_interface kFakeInputInterface = {
    "org_kde_kwin_fake_input", 4, 11, kRequests, 0, nullptr,
};

constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT
constexpr uint32_t kPressed = 1, kReleased = 0;

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
    auto* input = static_cast<wl_proxy**>(data);
    if (std::strcmp(interface, kFakeInputInterface.name) == 0 && !*input && version >= 4)
        *input = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kFakeInputInterface, 4));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// One line's request; false when it is not one.
bool run(wl_proxy* input, const std::string& line) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "move") {
        int x = 0, y = 0;
        if (!(words >> x >> y)) return false;
        wl_proxy_marshal(input, kPointerMotionAbsolute, wl_fixed_from_int(x), wl_fixed_from_int(y));
    } else if (what == "click") {
        wl_proxy_marshal(input, kButton, kLeftButton, kPressed);
        wl_proxy_marshal(input, kButton, kLeftButton, kReleased);
    } else if (what == "keys") {
        std::vector<uint32_t> codes;
        for (uint32_t code = 0; words >> code;) codes.push_back(code);
        if (codes.empty() || !words.eof()) return false;
        for (const uint32_t code : codes) wl_proxy_marshal(input, kKeyboardKey, code, kPressed);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            wl_proxy_marshal(input, kKeyboardKey, *code, kReleased);
    } else {
        return what.empty();
    }
    return true;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin_fake_input: no Wayland display\n");
        return 1;
    }
    wl_proxy* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    if (!input) {
        std::fprintf(stderr,
                     "kwin_fake_input: the compositor offers no fake input v4 to this program "
                     "(KWin gives it only to programs a desktop file trusts)\n");
        return 1;
    }
    // KWin 5.27 grants every request; it still wants the question asked first.
    wl_proxy_marshal(input, kAuthenticate, "GyroLune tests", "to move the pointer and type keys");
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "kwin_fake_input: the compositor refused the device\n");
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!run(input, line)) {
            std::cout << "error: not a request: " << line << std::endl;
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "kwin_fake_input: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
