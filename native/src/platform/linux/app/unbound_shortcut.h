// The summon shortcut where nothing can take a key system-wide for GyroLune (a Wayland client with
// no shortcut service of the desktop): registering fails with a text that says how the key is
// bound instead, and no press ever arrives.
#pragma once

#include <string>

#include "platform/global_shortcut.h"

namespace gyrolune::platform::linux_host {

class UnboundShortcut final : public GlobalShortcut {
  public:
    void set_handler(ShortcutHandler) override {}
    Status register_shortcut(const Accelerator&) override {
        return fail(
            "在 Wayland 会话中，GyroLune 无法自己注册全局快捷键：请在桌面的快捷键设置里"
            "把按键绑定到命令 " +
            std::string(kToggleDialCommand));
    }
    Status unregister_shortcut(const Accelerator&) override { return ok_status(); }
    bool is_registered(const Accelerator&) override { return false; }
    ShortcutRoute route() override { return ShortcutRoute::command; }
};

}  // namespace gyrolune::platform::linux_host
