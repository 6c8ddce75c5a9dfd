#include "json/parse.h"
#include "settings/defaults.h"
#include "settings/read.h"
#include "settings/record_form.h"

namespace gyrolune::settings {
namespace {

constexpr RecordField kDialItemFields[] = {{"icon", Need::Required},
                                           {"label", Need::Required},
                                           {"action", Need::Optional},
                                           {"items", Need::Optional}};
constexpr RecordField kAppDialFields[] = {
    {"bundleId", Need::Required}, {"name", Need::Required}, {"menu", Need::Required}};
constexpr RecordField kCustomGestureFields[] = {
    {"id", Need::Required}, {"name", Need::Required}, {"samples", Need::Required}};
constexpr RecordField kSettingsFields[] = {
    {"shortcut", Need::Required},          {"interactionMode", Need::Required},
    {"deadZone", Need::Required},          {"dragThreshold", Need::Required},
    {"releaseToExecute", Need::Required},  {"gestureEnabled", Need::Required},
    {"gestureModifier", Need::Required},   {"gestureBindings", Need::Required},
    {"dialMenu", Need::Optional},          {"appDials", Need::Optional},
    {"customGestures", Need::Optional},    {"skin", Need::Optional},
    {"launchHud", Need::Optional},         {"checkUpdates", Need::Optional},
    {"tutorialCompleted", Need::Required},
};

void no_default(std::size_t) {}

}  // namespace

Status read_dial_items(const json::Value& v, Form form, std::vector<DialItem>& out) {
    return read_list(v, out, [form](const json::Value& item, DialItem& d) {
        return read_dial_item(item, form, d);
    });
}

Status read_dial_item(const json::Value& v, Form form, DialItem& out) {
    return read_record(
        v, form, "DialItem", kDialItemFields,
        [&](std::size_t i, const json::Value& f) -> Status {
            switch (i) {
                case 0:
                    return read_text(f, out.icon);
                case 1:
                    return read_text(f, out.label);
                case 2:
                    return read_text(f, out.action);
                default:
                    return read_dial_items(f, form, out.items);
            }
        },
        [&](std::size_t i) {
            if (i == 2) out.action.clear();
            if (i == 3) out.items.clear();
        });
}

Status read_app_dial(const json::Value& v, Form form, AppDial& out) {
    return read_record(
        v, form, "AppDial", kAppDialFields,
        [&](std::size_t i, const json::Value& f) -> Status {
            switch (i) {
                case 0:
                    return read_text(f, out.bundleId);
                case 1:
                    return read_text(f, out.name);
                default:
                    return read_dial_items(f, form, out.menu);
            }
        },
        no_default);
}

Status read_custom_gesture(const json::Value& v, Form form, CustomGesture& out) {
    return read_record(
        v, form, "CustomGesture", kCustomGestureFields,
        [&](std::size_t i, const json::Value& f) -> Status {
            switch (i) {
                case 0:
                    return read_text(f, out.id);
                case 1:
                    return read_text(f, out.name);
                default:
                    return read_samples(f, form, out.samples);
            }
        },
        no_default);
}

Status read_settings(const json::Value& v, Form form, Settings& out) {
    return read_record(
        v, form, "Settings", kSettingsFields,
        [&](std::size_t i, const json::Value& f) -> Status {
            switch (i) {
                case 0:
                    return read_text(f, out.shortcut);
                case 1:
                    return read_text(f, out.interactionMode);
                case 2:
                    return read_u16(f, out.deadZone);
                case 3:
                    return read_u16(f, out.dragThreshold);
                case 4:
                    return read_bool(f, out.releaseToExecute);
                case 5:
                    return read_bool(f, out.gestureEnabled);
                case 6:
                    return read_text(f, out.gestureModifier);
                case 7:
                    return read_bindings(f, form, out.gestureBindings);
                case 8:
                    return read_dial_items(f, form, out.dialMenu);
                case 9:
                    return read_list(f, out.appDials, [form](const json::Value& e, AppDial& d) {
                        return read_app_dial(e, form, d);
                    });
                case 10:
                    return read_list(f, out.customGestures,
                                     [form](const json::Value& e, CustomGesture& g) {
                                         return read_custom_gesture(e, form, g);
                                     });
                case 11:
                    return read_text(f, out.skin);
                case 12:
                    return read_bool(f, out.launchHud);
                case 13:
                    return read_bool(f, out.checkUpdates);
                default:
                    return read_bool(f, out.tutorialCompleted);
            }
        },
        [&](std::size_t i) {
            switch (i) {
                case 8:
                    out.dialMenu = default_dial_menu();
                    break;
                case 9:
                    out.appDials.clear();
                    break;
                case 10:
                    out.customGestures.clear();
                    break;
                case 11:
                    out.skin = default_skin();
                    break;
                case 12:
                    out.launchHud = true;
                    break;
                case 13:
                    out.checkUpdates = true;
                    break;
                default:
                    break;
            }
        });
}

Result<Settings> deserialize(std::string_view text) {
    Result<json::Value> doc = json::parse(text, json::kMaxDepth);
    if (!doc.ok()) return fail(doc.error());
    Settings s;
    Status read = read_settings(doc.value(), Form::File, s);
    if (!read.ok()) return fail(read.error());
    return s;
}

}  // namespace gyrolune::settings
