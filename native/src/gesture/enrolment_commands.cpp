#include "gesture/enrolment_commands.h"

#include <optional>
#include <string>

#include "gesture/enrolment.h"
#include "gesture/enrolment_verdict.h"
#include "platform/system.h"
#include "recognizer/active.h"
#include "settings/value_rules.h"
#include "system/installed_apps.h"

namespace gyrolune::gesture {
namespace {

Result<settings::Stroke> read_points(const json::Value& v) {
    settings::Stroke out;
    Status s = settings::read_list(v, out, [](const json::Value& point, settings::Point& p) {
        return settings::read_point(point, settings::Form::Value, p);
    });
    if (!s.ok()) return fail(s.error());
    return out;
}

Result<settings::Samples> read_samples(const json::Value& v) {
    settings::Samples out;
    Status s = settings::read_samples(v, settings::Form::Value, out);
    if (!s.ok()) return fail(s.error());
    return out;
}

}  // namespace

void register_enrolment_commands(app::CommandTable& table, const app::Services* services) {
    table.add_sync(
        "recognize_stroke",
        [services](const app::CommandContext& ctx,
                   const settings::Stroke& stroke) -> app::CommandResult {
            const settings::GestureBindings bindings =
                ctx.app.state.settings.lock()->gestureBindings;
            recognizer::Points points;
            points.reserve(stroke.size());
            for (const settings::Point& p : stroke) points.push_back({p.x, p.y});
            actions::AppNamer name_app;
            if (services != nullptr && services->system != nullptr)
                name_app = system::app_namer(services->system->apps());
            return judge_stroke(*recognizer::active(), bindings, points, ctx.app.app_form, name_app)
                .serialize();
        },
        app::arg<settings::Stroke>("points", read_points));

    table.add_sync(
        "check_custom_gesture",
        [](const app::CommandContext& ctx, const settings::Samples& samples,
           const std::optional<std::string>& replacing) -> app::CommandResult {
            const settings::Settings current = ctx.app.state.settings.get();
            Result<CustomGestureCheck> check = check_custom_gesture(current, samples, replacing);
            if (!check.ok()) return fail(check.error());
            return check.value().serialize();
        },
        app::arg<settings::Samples>("samples", read_samples), app::optional_text_arg("replacing"));
}

}  // namespace gyrolune::gesture
