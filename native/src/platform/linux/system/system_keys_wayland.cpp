// Key events in a Wayland session: through the compositor's virtual keyboard where it offers one,
// else through the desktop portal's remote desktop where it offers a keyboard (the desktop asks the
// user once). Key posting through XWayland would reach only the X clients, so without either every
// key is refused with the session's own reason.
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "log/log.h"
#include "platform/linux/portal/portal_remote_desktop.h"
#include "platform/linux/portal/portal_remote_desktop_offer.h"
#include "platform/linux/system/system_parts.h"
#include "platform/linux/wayland/virtual_keyboard.h"
#include "system/texts.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_system {
namespace {

namespace text = system::text;

// The key table's X key codes are evdev codes plus 8 (the evdev keymap's offset).
constexpr unsigned kEvdevOffset = 8;
constexpr unsigned kBrightnessUp = 225, kBrightnessDown = 224;  // KEY_BRIGHTNESSUP/DOWN

// The combination's evdev codes, modifiers first and the key last; empty when one has none.
std::vector<unsigned> evdev_codes(const custom_action::KeyCombo& combo) {
    std::vector<unsigned> codes;
    for (custom_action::Modifier m : combo.modifiers)
        codes.push_back(custom_action::modifier_info(m).x11_keycode);
    codes.push_back(combo.key_info().x11_keycode);
    for (unsigned& code : codes) {
        if (code <= kEvdevOffset) return {};
        code -= kEvdevOffset;
    }
    return codes;
}

class WaylandKeys final : public Keys {
  public:
    explicit WaylandKeys(std::unique_ptr<Keys> x11) : x11_(std::move(x11)) {}

    Status post_keys(const custom_action::KeyCombo& combo) override {
        std::vector<unsigned> codes = evdev_codes(combo);
        if (codes.empty()) return fail(std::string(text::kNoKeyEvent));
        const unsigned key = codes.back();
        codes.pop_back();
        return post(codes, key, text::kNoKeyEvent);
    }

    // The compositor keeps the keyboard's state to itself; what XWayland saw is all there is.
    HeldModifiers held_modifiers() override { return x11_->held_modifiers(); }

    Result<std::string> press_brightness(bool up, const LateKeyFailure&) override {
        Status pressed = post({}, up ? kBrightnessUp : kBrightnessDown, text::kNoBrightnessKey);
        if (!pressed.ok()) return fail(pressed.error());
        return std::string(text::kBrightness);
    }

  private:
    Status post(const std::vector<unsigned>& modifiers, unsigned key, std::string_view broken) {
        std::lock_guard lock(mu_);
        // Made on first use and again after the compositor dropped the connection.
        if (!keyboard_) keyboard_ = linux_wayland::VirtualKeyboard::open();
        if (!keyboard_) return fail(std::string(text::kNoWaylandKeys));
        if (keyboard_->post(modifiers, key)) return ok_status();
        keyboard_.reset();
        return fail(std::string(broken));
    }

    std::unique_ptr<Keys> x11_;
    std::mutex mu_;
    std::unique_ptr<linux_wayland::VirtualKeyboard> keyboard_;
};

// The portal's keys, made on first use, and the kept answer whether it offers a keyboard; shared
// with the thread a brightness key from the main thread is left to.
class PortalRoute {
  public:
    PortalRoute() : offer_(linux_portal::session_remote_desktop_offer()) {}

    // Waits up to the question's own bound for the portal's answer, then for the desktop's
    // consent (the session's own limit); on the main thread for neither.
    Status post(const std::vector<unsigned>& modifiers, unsigned key) {
        const auto portal = session();
        if (!portal) return fail(std::string(text::kNoWaylandKeys));
        return portal->post(modifiers, key);
    }

    // A key would go out at once, or fail at once (the portal said it has no keyboard).
    bool answers_at_once() {
        if (offer_.now() == linux_portal::KeyboardOffer::absent) return true;
        std::lock_guard lock(mu_);
        return portal_ && portal_->ready();
    }

  private:
    // Null while the portal offers no keyboard.
    std::shared_ptr<linux_portal::RemoteDesktopKeys> session() {
        if (offer_.await(kOfferWait) != linux_portal::KeyboardOffer::offered) return nullptr;
        std::lock_guard lock(mu_);
        if (!portal_) {
            GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
            if (bus == nullptr) return nullptr;
            portal_ = std::make_shared<linux_portal::RemoteDesktopKeys>(
                bus, linux_portal::default_restore_token_path());
            g_object_unref(bus);
        }
        return portal_;
    }

    static constexpr std::chrono::seconds kOfferWait{6};  // beyond the question's own 5 s

    linux_portal::RemoteDesktopOffer& offer_;
    std::mutex mu_;
    std::shared_ptr<linux_portal::RemoteDesktopKeys> portal_;
};

// No virtual keyboard: the remote desktop portal, where it answers that it offers a keyboard (the
// answer kept, asked again when the portal comes or goes), its session kept across keys.
class PortalKeys final : public Keys {
  public:
    explicit PortalKeys(std::unique_ptr<Keys> x11)
        : x11_(std::move(x11)), route_(std::make_shared<PortalRoute>()) {}

    Status post_keys(const custom_action::KeyCombo& combo) override {
        std::vector<unsigned> codes = evdev_codes(combo);
        if (codes.empty()) return fail(std::string(text::kNoKeyEvent));
        const unsigned key = codes.back();
        codes.pop_back();
        return route_->post(codes, key);
    }

    HeldModifiers held_modifiers() override { return x11_->held_modifiers(); }

    Result<std::string> press_brightness(bool up, const LateKeyFailure& late) override {
        const unsigned key = up ? kBrightnessUp : kBrightnessDown;
        // Brightness runs on the main thread, which waits neither for the portal's answer nor for
        // the desktop's consent: then a short-lived thread waits and posts, and `late` hears how
        // it failed.
        if (g_main_context_is_owner(g_main_context_default()) && !route_->answers_at_once()) {
            std::thread([route = route_, key, late] {
                const Status pressed = route->post({}, key);
                gesture::log_line(pressed.ok() ? std::string("brightness key sent")
                                               : "brightness FAILED: " +
                                                     utf8::escape_control(pressed.error()));
                if (!pressed.ok() && late) late(pressed.error());
            }).detach();
            return std::string(text::kBrightness);
        }
        Status pressed = route_->post({}, key);
        if (!pressed.ok()) return fail(pressed.error());
        return std::string(text::kBrightness);
    }

  private:
    std::unique_ptr<Keys> x11_;
    std::shared_ptr<PortalRoute> route_;
};

}  // namespace

std::unique_ptr<Keys> make_wayland_keys(std::unique_ptr<Keys> x11, KeyRoute route) {
    if (route == KeyRoute::virtual_keyboard) return std::make_unique<WaylandKeys>(std::move(x11));
    return std::make_unique<PortalKeys>(std::move(x11));
}

}  // namespace gyrolune::platform::linux_system
