#include "actions/action_id.h"

#include "actions/catalog.h"
#include "actions/custom_action.h"
#include "actions/path_text.h"
#include "text/utf8.h"

namespace gyrolune::actions {
std::string_view app_suffix(AppForm form) {
    return form == AppForm::desktop_entry ? ".desktop" : ".app";
}

bool is_app_path_id(std::string_view id, AppForm form) {
    if (!id.starts_with(kAppPrefix) || !id.ends_with(app_suffix(form))) return false;
    const std::string_view path = id.substr(kAppPrefix.size());
    if (!path.starts_with('/')) return false;
    // A control character (a NUL above all) would make the name shown and the file opened differ.
    return utf8::is_valid(id) && !utf8::contains_control(path);
}

std::string app_display_name(std::string_view path) {
    const auto stem = file_stem(path);
    return utf8::lossy(stem ? *stem : path);
}

std::optional<std::string> action_label(std::string_view id, AppForm form,
                                        const AppNamer& name_app) {
    if (is_app_path_id(id, form)) {
        const std::string_view path = id.substr(kAppPrefix.size());
        if (name_app) {
            if (std::optional<std::string> name = name_app(path); name && !name->empty())
                return name;
        }
        return app_display_name(path);
    }
    if (const auto custom = custom_action::parse(id)) return custom_action::label(*custom);
    if (const BuiltinAction* row = find_builtin_action(id)) return std::string(row->label);
    return std::nullopt;
}

}  // namespace gyrolune::actions
