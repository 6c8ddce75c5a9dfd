// The application's side of updates: the routine that asks the update service whether an update
// exists and remembers and announces it (fetch_update), the start-up check, and the commands of the
// settings window's update row: update_supported, update_status, check_update, install_update.
//
// Log lines: "update available: {version}", "update check FAILED: {reason}",
// "installing update {version}", "update probe FAILED: {reason}", "update rolled back: {text}",
// "update install FAILED: {reply}" for every install the page asked for that failed (an up-to-date
// answer is none), and one line at start when the build has no update service.
// Release notes come from the network: they reach the page as a JSON text, never the log.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "app/commands_table.h"
#include "app/handle.h"
#include "app/managed.h"
#include "app/update_info.h"
#include "platform/updates.h"
#include "updates/rollback.h"
#include "updates/service.h"
#include "updates/unpack.h"
#include "util/result.h"

namespace gyrolune::shell {

inline constexpr std::string_view kCheckFailedReply = "暂时检查不了更新，稍后再试";
inline constexpr std::string_view kUpToDateReply = "已经是最新版";
inline constexpr std::string_view kInstallBusyReply = "更新没装上：另一个更新正在安装";
// The reply when the staged program's start probe failed, followed by the probe's reason.
inline constexpr std::string_view kCannotStartHere = "新版本在这台电脑上启动不了：";
// The start-up check waits this long after setup started it.
inline constexpr std::chrono::seconds kStartupCheckDelay{10};

// What this run tells of an update that was rolled back before it started: the text, or nothing.
using RolledBackNote = app::Managed<std::optional<std::string>>;

// The platform pieces updates run on. Copies share the one "an install is running" flag and the
// one rollback note.
struct UpdateServices {
    platform::UpdateTransport* transport = nullptr;
    platform::ProgramImage* image = nullptr;
    std::uint64_t max_unpacked = updates::kUnpackedMaxBytes;
    std::shared_ptr<std::atomic<bool>> installing = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<RolledBackNote> rolled_back = std::make_shared<RolledBackNote>(std::nullopt);
};

// "新版本 {version} 没能在这台电脑上启动（{reason}），已经换回 {running_version}".
std::string rolled_back_text(const updates::RollbackNotice& notice,
                             std::string_view running_version);

// Tells of a rolled-back update, at the start after the rollback: the log line "update rolled back:
// {text}", "GyroLune: {text}" on standard error, and the text in the rollback note for the rest of
// the run (update_status shows it).
void tell_rolled_back_update(const UpdateServices& services, const updates::RollbackNotice& notice,
                             std::string_view running_version);

// Whether the build carries an update endpoint and key that the service accepts.
bool update_supported(const app::AppHandle& app);

// Asks the service; stores the outcome of a successful check in app::PendingUpdate (none empties
// it), then logs and announces a found update. A failure leaves app::PendingUpdate as it was.
Result<std::optional<app::UpdateInfo>> fetch_update(app::AppHandle& app,
                                                    const UpdateServices& services);

// The body of the start-up thread: waits kStartupCheckDelay on the application's clock, runs
// fetch_update and logs its failure.
void startup_update_check(app::AppHandle& app, const UpdateServices& services);

// Setup's step: starts the thread above, or, when the build has no update service, logs one line
// saying so and starts nothing. A thread that cannot be started is fatal.
void start_startup_update_check(app::AppHandle& app, const UpdateServices& services);

// The reply of check_update: the app::UpdateInfo or null, kCheckFailedReply after a failed check
// (its reason goes to the log), kNotConfigured in a build without updates.
app::CommandResult check_update(app::AppHandle& app, const UpdateServices& services);

// Checks again, downloads, verifies and installs the update, then restarts into it on the main
// thread. Answers only when something failed (or when a test platform's restart returns);
// kUpToDateReply, of ErrorKind::up_to_date, when nothing newer is offered.
app::CommandResult install_update(app::AppHandle& app, const UpdateServices& services);

// update_supported, update_status, check_update and install_update. update_status answers the
// app::UpdateInfo or null; while the rollback note holds a text, an object with the update's
// "version" and "notes" (both null without one) and that text as "rolledBack".
void register_update_commands(app::CommandTable& table, UpdateServices services);

}  // namespace gyrolune::shell
