// The permissions on X11: nothing for the user to grant, only what the X server offers. Posting
// keys needs the XTEST extension, listening to system-wide input needs XInput 2.0 or later; a
// Wayland session allows neither to reach other applications. Each question opens a short
// connection of its own, so the toolkit's connection (and the XInput version it agreed with the
// server) is left alone. XInput2.h before x11.h, which takes back Xlib's Status and Bool macros.
#include <X11/extensions/XInput2.h>

#include "platform/linux/base/x11.h"

#include <cstdlib>
#include <string>

#include "platform/linux/base/handles.h"
#include "platform/permissions.h"

namespace gyrolune::platform {
namespace {

bool wayland_session() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type != nullptr && std::string_view(type) == "wayland") return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}

// A connection to the display the application runs on, closed when it goes.
handle::XDisplay short_connection() {
    const char* name = nullptr;
    if (GdkDisplay* display = gdk_display_get_default();
        display != nullptr && GDK_IS_X11_DISPLAY(display))
        name = gdk_display_get_name(display);
    return handle::XDisplay(XOpenDisplay(name));
}

class X11Permissions final : public Permissions {
  public:
    bool accessibility() override {
        if (wayland_session()) return false;
        const handle::XDisplay x = short_connection();
        if (!x) return false;
        int event_base = 0, error_base = 0, major = 0, minor = 0;
        return XTestQueryExtension(x.get(), &event_base, &error_base, &major, &minor) != 0;
    }

    bool input_monitoring() override {
        if (wayland_session()) return false;
        const handle::XDisplay x = short_connection();
        if (!x) return false;
        int opcode = 0, event_base = 0, error_base = 0;
        if (!XQueryExtension(x.get(), "XInputExtension", &opcode, &event_base, &error_base))
            return false;
        int major = 2, minor = 0;
        return XIQueryVersion(x.get(), &major, &minor) == Success && major >= 2;
    }

    // Nothing to ask for on X11.
    void request_accessibility() override {}
    void request_input_monitoring() override {}

    Status open_settings(std::string_view kind) override {
        if (kind == "accessibility")
            return fail(
                "X11 没有授权页可以打开：模拟按键（XTEST）由 X 服务器提供，Wayland "
                "会话下用不了");
        if (kind == "input-monitoring")
            return fail(
                "X11 没有授权页可以打开：全局输入（XInput 2）由 X 服务器提供，Wayland "
                "会话下用不了");
        if (kind == "login-items")
            return fail(
                "没有可以打开的自启动设置页：登录时启动由自启动文件夹里的 GyroLune "
                "条目决定，在这里开关即可");
        return fail("未知权限类型");
    }
};

}  // namespace

std::unique_ptr<Permissions> build_permissions() {
    return std::make_unique<X11Permissions>();
}

}  // namespace gyrolune::platform
