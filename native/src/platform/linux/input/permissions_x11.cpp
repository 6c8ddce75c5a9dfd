// The permissions on X11: nothing for the user to grant, only what the X server offers. Posting
// keys needs the XTEST extension, listening to system-wide input needs XInput 2.0 or later. A
// Wayland session allows no listening at all, and keys only through the compositor's own
// protocol or the desktop portal's remote desktop (whatever XWayland offers reaches the X clients
// alone). Keys and the application in front are the session record's routes, as the keys
// service and the session take them; XInput's question opens a short connection of its own, so
// the toolkit's connection (and the XInput version it agreed with the server) is left alone.
// XInput2.h before x11.h, which takes back Xlib's Status and Bool macros.
#include <X11/extensions/XInput2.h>

#include "platform/linux/base/x11.h"

#include <cstdlib>
#include <string>

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/display/session_kind.h"
#include "platform/permissions.h"

namespace gyrolune::platform {
namespace {

using linux_host::wayland_session;

// A connection to the display the application runs on, closed when it goes.
handle::XDisplay short_connection() {
    const char* name = nullptr;
    if (GdkDisplay* display = gdk_display_get_default(); is_x11(display))
        name = gdk_display_get_name(display);
    return handle::XDisplay(XOpenDisplay(name));
}

class X11Permissions final : public Permissions {
  public:
    bool accessibility() override {
        return key_route(linux_host::current_session()) != KeyRoute::none;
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

    SessionFacts session_facts() override {
        const SessionOffer session = linux_host::current_session();
        SessionFacts facts;
        facts.wayland = session.wayland();
        facts.keys = key_route_name(key_route(session));
        facts.front_app = front_route(session) != FrontRoute::none;
        return facts;
    }

    Status open_settings(std::string_view kind) override {
        if (wayland_session() && kind == "accessibility")
            return fail(
                "Wayland 会话没有授权页可以打开：能不能模拟按键由桌面决定（wlroots 系的桌面提供"
                "虚拟键盘协议；GNOME 和 KDE 经远程桌面门户，第一次发送按键时弹窗请你允许）");
        if (wayland_session() && kind == "input-monitoring")
            return fail(
                "Wayland 会话没有授权页可以打开：它不让任何应用读取全局输入，在其他窗口上画手势用"
                "不了；设置窗口和教程里的练习板照常可用");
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
