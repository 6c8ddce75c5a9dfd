#include "app/state.h"

#include <cstdio>
#include <cstdlib>

#include "settings/defaults.h"

namespace gyrolune::app {

SettingsState::SettingsState() : Managed(settings::default_settings()) {}

TrayStatus& AppState::register_tray_status(std::string status_item, bool listening) {
    if (tray_) {
        std::fputs("GyroLune: TrayStatus is already registered\n", stderr);
        std::abort();
    }
    tray_ = std::make_unique<TrayStatus>(std::move(status_item), listening);
    tray_ptr_.store(tray_.get(), std::memory_order_release);
    return *tray_;
}

}  // namespace gyrolune::app
