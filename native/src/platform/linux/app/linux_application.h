// The application on Linux: GTK on the X11 backend, the host, the X11 global shortcut, the steady
// clock, a thread-per-task executor, and single-instance start through GApplication.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/glass/linux_glass.h"
#include "platform/linux/host/linux_host.h"
#include "platform/linux/input/x11_global_shortcut.h"

namespace gyrolune::platform::linux_host {

struct LinuxOptions {
    // A second launch hands over to the running instance (its reopen handler) and ends.
    bool single_instance = true;
};

// Opens GTK on the Wayland backend where the compositor offers layer-shell, else on X11; the
// error text when there is no usable display.
Status open_display();

class LinuxApplication final : public Application {
  public:
    static Result<std::unique_ptr<LinuxApplication>> build(const Manifest& manifest,
                                                           LinuxOptions options);
    ~LinuxApplication() override;

    Host& host() override { return *host_; }
    GlobalShortcut& shortcut() override { return *shortcut_; }
    Clock& clock() override;
    Executor& executor() override;
    Glass& glass() override { return *glass_; }
    int run(std::function<void()> setup) override;
    void set_request_handler(std::function<void(const std::string& name)> handler) override;

    LinuxHost& linux_host() { return *host_; }
    // True when another instance was running: run() then only hands over and returns 0.
    bool is_secondary() const { return secondary_; }

  private:
    LinuxApplication() = default;
    void quit(int code);

    // The last ones go first: the shortcut, the glass (it draws on the host's windows), the host.
    handle::Object<GApplication> gapp_;
    handle::MainLoop loop_;
    std::unique_ptr<LinuxHost> host_;
    std::unique_ptr<LinuxGlass> glass_;
    std::unique_ptr<GlobalShortcut> shortcut_;
    std::optional<int> exit_code_;
    // The request of this start's command line, delivered once setup has run.
    std::string pending_request_;
    bool secondary_ = false;
};

}  // namespace gyrolune::platform::linux_host
