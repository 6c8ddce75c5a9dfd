// The desktop session on Linux: X11, or Wayland where the compositor allows.
#include "platform/linux/base/x11.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/linux/base/handles.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/portal/portal_remote_desktop_offer.h"
#include "platform/linux/session/session_parts.h"
#include "platform/linux/wayland/virtual_keyboard.h"

namespace gyrolune::platform {
namespace linux_session {
namespace {

using linux_host::wayland_session;

class LinuxSession final : public Session {
  public:
    LinuxSession(ToolRunner& tools, PicturesFolder pictures)
        : tools_(tools), pictures_(std::move(pictures)) {}

    KeyAccess key_access() override {
        // Under Wayland, XTEST events reach only the X clients of the compatibility server: keys
        // go through the compositor's virtual keyboard, where it has one, else the remote desktop
        // portal's keyboard. While the portal has not answered yet the keys are let through: the
        // key-posting worker waits for the answer, and a refusal then is told to the user.
        if (wayland_session())
            return linux_wayland::virtual_keyboard_offered() ||
                           linux_portal::session_remote_desktop_offer().now() !=
                               linux_portal::KeyboardOffer::absent
                       ? KeyAccess::allowed
                       : KeyAccess::refused_wayland;
        GdkDisplay* display = gdk_display_get_default();
        if (!display || !GDK_IS_X11_DISPLAY(display)) return KeyAccess::refused_x11;
        int event = 0, error = 0, major = 0, minor = 0;
        return XTestQueryExtension(GDK_DISPLAY_XDISPLAY(display), &event, &error, &major, &minor)
                   ? KeyAccess::allowed
                   : KeyAccess::refused_x11;
    }

    Status lock_screen() override { return lock_session(tools_); }

    bool can_lock_screen() override { return session_can_lock(); }

    bool can_capture_selection() override {
        return portal_available() || !installed_capture_tools().empty();
    }

    CaptureOutcome capture_selection() override {
        PortalCapture portal = capture_with_portal();
        if (portal.answered) return portal.outcome;
        const Result<std::string> folder = pictures_();
        if (!folder.ok())
            return {CaptureOutcome::Kind::failed, portal.text + "; " + folder.error()};
        CaptureOutcome tool = capture_with_tools(tools_, folder.value());
        if (tool.kind == CaptureOutcome::Kind::failed) tool.text = portal.text + "; " + tool.text;
        return tool;
    }

    Status notify(const std::string& summary, const std::string& body) override {
        return notify_desktop(summary, body);
    }

  private:
    ToolRunner& tools_;
    PicturesFolder pictures_;
};

}  // namespace
}  // namespace linux_session

std::unique_ptr<Session> build_session(ToolRunner& tools, PicturesFolder pictures) {
    return std::make_unique<linux_session::LinuxSession>(tools, std::move(pictures));
}

}  // namespace gyrolune::platform
