#include "runner/editor_commands.h"

#include <memory>
#include <utility>
#include <vector>

#include "json/write.h"
#include "platform/system.h"
#include "system/shortcuts.h"
#include "system/texts.h"
#include "text/utf8.h"

namespace gyrolune::runner {
namespace {

// Whether a chooser is open. Only the main thread reads or writes it.
struct PickerState {
    bool open = false;
};

std::string serialize_names(const std::vector<std::string>& names) {
    std::string out;
    json::Writer w(out);
    w.begin_array();
    for (const auto& name : names) w.string(name);
    w.end_array();
    return out;
}

}  // namespace

std::string serialize_app_identity(const system::AppIdentity& identity) {
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("bundleId");
    w.string(identity.bundle_id);
    w.key("name");
    w.string(identity.name);
    w.end_object();
    return out;
}

app::CommandResult picked_path_reply(const Result<std::optional<std::string>>& picked) {
    if (!picked.ok()) return fail(picked.error());
    const std::optional<std::string>& path = picked.value();
    if (!path) return app::null_reply();
    if (!utf8::is_valid(*path)) {
        return fail(system::text::path_not_utf8(utf8::escape_control(utf8::lossy(*path))));
    }
    return app::text_reply(*path);
}

void register_editor_commands(app::CommandTable& table, const app::Services& services) {
    table.add_sync(
        "app_identity",
        [&services](const app::CommandContext&, const std::string& path) -> app::CommandResult {
            auto identity = system::app_identity(services.system_services().apps(), path);
            if (!identity.ok()) return fail(identity.error());
            return serialize_app_identity(identity.value());
        },
        app::text_arg("path"));

    // The tool can take a second or more (or hang until its time limit): never on the main thread.
    table.add_async("list_shortcuts",
                    [&services](const app::CommandContext&) -> app::CommandResult {
                        auto names = system::list_shortcuts(services.system_services().tools());
                        if (!names.ok()) return fail(names.error());
                        return serialize_names(names.value());
                    });

    // One chooser at a time: a second call while one is open brings that one forward and answers
    // null at once; the first call is answered when the user closes its chooser.
    auto state = std::make_shared<PickerState>();
    table.add_later("pick_path",
                    [&services, state](const app::CommandContext&, app::LaterReply reply) {
                        platform::Picker& picker = services.system_services().picker();
                        if (state->open) {
                            picker.present();
                            reply(app::null_reply());
                            return;
                        }
                        state->open = true;
                        picker.pick_path([state, reply](Result<std::optional<std::string>> picked) {
                            state->open = false;
                            reply(picked_path_reply(picked));
                        });
                    });
}

}  // namespace gyrolune::runner
