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
#include <fake-input-client-protocol.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT
constexpr uint32_t kPressed = 1, kReleased = 0;

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
    auto* input = static_cast<org_kde_kwin_fake_input**>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !*input &&
        version >= 4)
        *input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// One line's request; false when it is not one.
bool run(org_kde_kwin_fake_input* input, const std::string& line) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "move") {
        int x = 0, y = 0;
        if (!(words >> x >> y)) return false;
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
    } else if (what == "click") {
        org_kde_kwin_fake_input_button(input, kLeftButton, kPressed);
        org_kde_kwin_fake_input_button(input, kLeftButton, kReleased);
    } else if (what == "keys") {
        std::vector<uint32_t> codes;
        for (uint32_t code = 0; words >> code;) codes.push_back(code);
        if (codes.empty() || !words.eof()) return false;
        for (const uint32_t code : codes)
            org_kde_kwin_fake_input_keyboard_key(input, code, kPressed);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            org_kde_kwin_fake_input_keyboard_key(input, *code, kReleased);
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
    org_kde_kwin_fake_input* input = nullptr;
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
    org_kde_kwin_fake_input_authenticate(input, "GyroLune tests",
                                         "to move the pointer and type keys");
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
