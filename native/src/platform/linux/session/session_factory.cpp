// The desktop session on Linux: X11, or Wayland where the compositor allows.
#include <utility>

#include "platform/linux/display/session_kind.h"
#include "platform/linux/session/session_parts.h"

namespace gyrolune::platform {
namespace linux_session {
namespace {

class LinuxSession final : public Session {
  public:
    LinuxSession(ToolRunner& tools, PicturesFolder pictures)
        : tools_(tools), pictures_(std::move(pictures)) {}

    KeyAccess key_access() override {
        // The session record's key route, as the permission rows tell it (see key_route); while
        // the portal has not answered, a key is let through: the worker waits for the answer.
        const SessionOffer session = linux_host::current_session();
        if (key_route(session) != KeyRoute::none) return KeyAccess::allowed;
        if (session.wayland() && session.remote_desktop_keys == PortalOffer::asking)
            return KeyAccess::allowed;
        return session.wayland() ? KeyAccess::refused_wayland : KeyAccess::refused_x11;
    }

    Status lock_screen() override { return lock_session(tools_); }

    bool can_lock_screen() override { return session_can_lock(); }

    bool can_capture_selection() override {
        return portal_available() || !installed_capture_tools().empty();
    }

    DesktopKind desktop_kind() override { return session_desktop_kind(); }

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
