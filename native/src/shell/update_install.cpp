// install_update: the second check, the download and its verification, the staged program's start
// probe, the swap under a start marker, and the restart in place on the main thread with the guard
// of the first start watching.
#include <future>
#include <memory>

#include "log/log.h"
#include "platform/host.h"
#include "shell/update_commands.h"
#include "shortcut/parse_shortcut.h"
#include "updates/install.h"
#include "updates/rollback.h"

namespace gyrolune::shell {
namespace {

constexpr std::string_view kWindows[] = {platform::kMainWindow, platform::kSettingsWindow,
                                         platform::kTutorialWindow};

// Clears the "an install is running" flag when the attempt ends, whichever way.
class InstallSlot {
  public:
    explicit InstallSlot(std::atomic<bool>& flag) : flag_(flag), held_(!flag.exchange(true)) {}
    ~InstallSlot() {
        if (held_) flag_.store(false);
    }
    bool held() const { return held_; }

  private:
    std::atomic<bool>& flag_;
    bool held_;
};

std::string not_installed(std::string_view why) {
    return "更新没装上：" + std::string(why);
}

// Main thread: hides the windows, lets go of the summon shortcut, starts the guard of the first
// start and executes the new program. When either fails everything is taken back: the old program,
// the shortcut and the windows.
Status restart_in_place(app::AppHandle& app, platform::ProgramImage& image,
                        const updates::StagedUpdate& staged) {
    std::vector<std::string_view> shown;
    for (std::string_view w : kWindows) {
        // The overlay is not brought back: a dial or ink has no meaning after the attempt.
        if (w != platform::kMainWindow && app.host().is_visible(w)) shown.push_back(w);
        (void)app.host().hide(w);
    }
    app.state.overlay_state.set(app::kOverlayNothing);
    std::optional<platform::Accelerator> grabbed;
    if (app.state.shortcut_registration.get()) {
        auto accelerator = shortcut::parse_shortcut(app.state.settings.get().shortcut);
        if (accelerator.ok() && app.platform.shortcut().is_registered(accelerator.value())) {
            (void)app.platform.shortcut().unregister_shortcut(accelerator.value());
            grabbed = accelerator.value();
        }
    }

    const Status guarded = image.start_guard(staged.kept, staged.folder);
    const Status started = guarded.ok() ? image.exec_in_place(staged.program) : guarded;
    if (started.ok()) return started;  // only a test platform comes back from a started image

    const Status back = updates::roll_back(staged);
    gesture::log_line(
        "update restart FAILED: " + started.error() +
        (back.ok() ? "; the previous program is back in place" : "; " + back.error()));
    if (grabbed) {
        const Status again = app.platform.shortcut().register_shortcut(*grabbed);
        app.state.shortcut_registration.set(again.ok());
    }
    for (std::string_view w : shown) (void)app.host().show(w);
    return fail((guarded.ok() ? "新版本无法启动（" : "无法看护新版本的启动（") + started.error() +
                "），原来的程序继续运行");
}

}  // namespace

app::CommandResult install_update(app::AppHandle& app, const UpdateServices& services) {
    InstallSlot slot(*services.installing);
    if (!slot.held()) return fail(std::string(kInstallBusyReply));

    // 1. The service.
    auto config = updates::make_update_config(app.manifest.updater, app.manifest.version);
    if (!config.ok()) return config.failure();
    if (services.transport == nullptr || services.image == nullptr)
        return fail("这个版本不能自动安装更新");

    // 2, 3. Check again: app::PendingUpdate may be stale.
    auto offer = updates::check_for_update(*services.transport, config.value());
    if (!offer.ok()) return fail("暂时检查不了更新：" + offer.error());
    if (!offer.value()) return fail(std::string(kUpToDateReply), ErrorKind::up_to_date);
    const updates::UpdateManifest& update = *offer.value();

    // 4. From here on the user asked for this version.
    gesture::log_line("installing update " + update.version_text);

    // Where the program lives decides whether it can replace itself, before any download.
    auto program = services.image->program_path();
    if (!program.ok()) return fail(not_installed("找不到正在运行的程序文件：" + program.error()));
    if (Status s = updates::check_install_target(program.value()); !s.ok())
        return fail(not_installed(s.error()));

    // 5, 6. Download, verify every byte, unpack.
    auto bytes = updates::download_verified(*services.transport, config.value(), update);
    if (!bytes.ok()) return fail(not_installed(bytes.error()));
    auto staged = updates::stage_update(program.value(), bytes.value(), services.max_unpacked);
    if (!staged.ok()) return fail(not_installed(staged.error()));

    // Nothing goes in that cannot start here: the staged program runs its start probe first.
    if (Status probed = services.image->probe(staged->incoming); !probed.ok()) {
        updates::discard(staged.value());
        gesture::log_line("update probe FAILED: " + probed.error());
        return fail(std::string(kCannotStartHere) + probed.error());
    }

    // The start marker goes in before the swap, so a start that never confirms is rolled back.
    const updates::StartMarker marker{staged->program, app.manifest.version, update.version_text};
    if (Status s = updates::write_start_marker(staged->folder, marker); !s.ok()) {
        updates::discard(staged.value());
        return fail(not_installed(s.error()));
    }
    if (Status s = updates::swap_in(staged.value()); !s.ok()) return fail(not_installed(s.error()));

    // 8. The restart, on the main thread; this task waits to learn whether it came back.
    auto outcome = std::make_shared<std::promise<Status>>();
    std::future<Status> done = outcome->get_future();
    platform::ProgramImage* image = services.image;
    app.host().run_on_main([&app, image, outcome, swapped = staged.value()] {
        outcome->set_value(restart_in_place(app, *image, swapped));
    });
    const Status restarted = done.get();
    if (!restarted.ok()) return fail(not_installed(restarted.error()));
    return app::null_reply();
}

}  // namespace gyrolune::shell
