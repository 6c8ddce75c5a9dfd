#include "shell/update_commands.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/events.h"
#include "json/write.h"
#include "log/log.h"
#include "updates/install.h"

namespace gyrolune::shell {
namespace {

std::optional<app::UpdateInfo> info_of(const std::optional<updates::UpdateManifest>& offer) {
    if (!offer) return std::nullopt;
    return app::UpdateInfo{offer->version_text, offer->notes};
}

app::CommandResult info_reply(const std::optional<app::UpdateInfo>& info) {
    if (!info) return app::null_reply();
    return app::serialize_update_info(*info);
}

// Why this program cannot replace itself where it lives (under the package manager's prefix, in a
// build folder, in a folder it cannot write), or none: the update row says so instead of offering
// an install that would be refused.
std::optional<std::string> install_refusal(const UpdateServices& services) {
    if (services.image == nullptr) return std::nullopt;
    const Result<std::string> program = services.image->program_path();
    if (!program.ok()) return std::nullopt;  // the install says why, if it is ever asked
    const Status target = updates::check_install_target(program.value());
    if (target.ok()) return std::nullopt;
    return target.error();
}

app::CommandResult status_reply(const std::optional<app::UpdateInfo>& info,
                                const std::optional<std::string>& rolled_back,
                                const std::optional<std::string>& refused) {
    if (!rolled_back && !refused) return info_reply(info);
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("version");
    if (info)
        w.string(info->version);
    else
        w.null();
    w.key("notes");
    w.string_or_null(info ? info->notes : std::nullopt);
    if (rolled_back) {
        w.key("rolledBack");
        w.string(*rolled_back);
    }
    if (refused) {
        w.key("installRefused");
        w.string(*refused);
    }
    w.end_object();
    return out;
}

}  // namespace

std::string rolled_back_text(const updates::RollbackNotice& notice,
                             std::string_view running_version) {
    return "新版本 " + notice.version + " 没能在这台电脑上启动（" + notice.reason +
           "），已经换回 " + std::string(running_version);
}

void tell_rolled_back_update(const UpdateServices& services, const updates::RollbackNotice& notice,
                             std::string_view running_version) {
    const std::string text = rolled_back_text(notice, running_version);
    gesture::log_line("update rolled back: " + text);
    std::fputs(("GyroLune: " + text + "\n").c_str(), stderr);
    std::fflush(stderr);
    services.rolled_back->set(text);
}

bool update_supported(const app::AppHandle& app) {
    return updates::make_update_config(app.manifest.updater, app.manifest.version).ok();
}

Result<std::optional<app::UpdateInfo>> fetch_update(app::AppHandle& app,
                                                    const UpdateServices& services) {
    auto config = updates::make_update_config(app.manifest.updater, app.manifest.version);
    if (!config.ok()) return config.failure();
    if (services.transport == nullptr) return fail("这个版本没有更新的传输通道");
    auto offer = updates::check_for_update(*services.transport, config.value());
    if (!offer.ok()) return offer.failure();

    const std::optional<app::UpdateInfo> outcome = info_of(offer.value());
    app.state.pending_update.set(outcome);
    if (outcome) {
        gesture::log_line("update available: " + outcome->version);
        app::emit_update_available(app.host(), *outcome);
    }
    return outcome;
}

void startup_update_check(app::AppHandle& app, const UpdateServices& services) {
    app.platform.clock().sleep_for(kStartupCheckDelay);
    auto outcome = fetch_update(app, services);
    if (!outcome.ok()) gesture::log_line("update check FAILED: " + outcome.error());
}

void start_startup_update_check(app::AppHandle& app, const UpdateServices& services) {
    if (auto config = updates::make_update_config(app.manifest.updater, app.manifest.version);
        !config.ok()) {
        gesture::log_line(
            "update check: not started, " +
            std::string(config.error_kind() == ErrorKind::not_configured
                            ? "updates are not configured in this build"
                            : "the update settings of this build are unusable: " + config.error()));
        return;
    }
    try {
        std::thread([&app, services] { startup_update_check(app, services); }).detach();
    } catch (const std::system_error&) {
        std::fputs("failed to spawn thread\n", stderr);
        std::abort();
    }
}

app::CommandResult check_update(app::AppHandle& app, const UpdateServices& services) {
    if (!update_supported(app))
        return fail(std::string(updates::kNotConfigured), ErrorKind::not_configured);
    auto outcome = fetch_update(app, services);
    if (!outcome.ok()) {
        gesture::log_line("update check FAILED: " + outcome.error());
        return fail(std::string(kCheckFailedReply));
    }
    return info_reply(outcome.value());
}

void register_update_commands(app::CommandTable& table, UpdateServices services) {
    table.add_sync("update_supported", [](const app::CommandContext& ctx) {
        return app::bool_reply(update_supported(ctx.app));
    });
    table.add_sync("update_status", [services](const app::CommandContext& ctx) {
        return status_reply(ctx.app.state.pending_update.get(), services.rolled_back->get(),
                            install_refusal(services));
    });
    table.add_async("check_update", [services](const app::CommandContext& ctx) {
        return check_update(ctx.app, services);
    });
    // The page shows the refusal; the log keeps it too ("已经是最新版" is no failure).
    table.add_async("install_update", [services](const app::CommandContext& ctx) {
        app::CommandResult reply = install_update(ctx.app, services);
        if (!reply.ok() && reply.error_kind() != ErrorKind::up_to_date)
            gesture::log_line("update install FAILED: " + reply.error());
        return reply;
    });
}

}  // namespace gyrolune::shell
