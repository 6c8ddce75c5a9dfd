#include "settings/read.h"
#include "settings/record_form.h"

namespace gyrolune::settings {
namespace {

constexpr RecordField kPatchFields[] = {
    {"shortcut", Need::ArrayOnly},          {"interactionMode", Need::ArrayOnly},
    {"deadZone", Need::ArrayOnly},          {"dragThreshold", Need::ArrayOnly},
    {"releaseToExecute", Need::ArrayOnly},  {"gestureEnabled", Need::ArrayOnly},
    {"gestureModifier", Need::ArrayOnly},   {"gestureBindings", Need::ArrayOnly},
    {"dialMenu", Need::ArrayOnly},          {"appDials", Need::ArrayOnly},
    {"customGestures", Need::ArrayOnly},    {"skin", Need::ArrayOnly},
    {"launchHud", Need::ArrayOnly},         {"checkUpdates", Need::ArrayOnly},
    {"tutorialCompleted", Need::ArrayOnly},
};

// Reads `v` into `slot` with `read` unless it is null (null keeps the key absent).
template <class T, class Read>
Status read_optional(const json::Value& v, std::optional<T>& slot, Read&& read) {
    if (v.is_null()) {
        slot.reset();
        return ok_status();
    }
    T value{};
    Status s = read(v, value);
    if (!s.ok()) return s;
    slot = std::move(value);
    return ok_status();
}

}  // namespace

Result<SettingsPatch> read_patch(const json::Value& patch) {
    constexpr Form form = Form::Value;
    SettingsPatch p;
    auto text = [](const json::Value& v, std::string& out) { return read_text(v, out); };
    auto u16 = [](const json::Value& v, std::uint16_t& out) { return read_u16(v, out); };
    auto boolean = [](const json::Value& v, bool& out) { return read_bool(v, out); };
    Status s = read_record(
        patch, form, "SettingsPatch", kPatchFields,
        [&](std::size_t i, const json::Value& f) -> Status {
            switch (i) {
                case 0:
                    return read_optional(f, p.shortcut, text);
                case 1:
                    return read_optional(f, p.interactionMode, text);
                case 2:
                    return read_optional(f, p.deadZone, u16);
                case 3:
                    return read_optional(f, p.dragThreshold, u16);
                case 4:
                    return read_optional(f, p.releaseToExecute, boolean);
                case 5:
                    return read_optional(f, p.gestureEnabled, boolean);
                case 6:
                    return read_optional(f, p.gestureModifier, text);
                case 7:
                    return read_optional(f, p.gestureBindings,
                                         [](const json::Value& v, GestureBindings& out) {
                                             return read_bindings(v, form, out);
                                         });
                case 8:
                    return read_optional(f, p.dialMenu,
                                         [](const json::Value& v, std::vector<DialItem>& out) {
                                             return read_dial_items(v, form, out);
                                         });
                case 9:
                    return read_optional(
                        f, p.appDials, [](const json::Value& v, std::vector<AppDial>& out) {
                            return read_list(v, out, [](const json::Value& e, AppDial& d) {
                                return read_app_dial(e, form, d);
                            });
                        });
                case 10:
                    return read_optional(
                        f, p.customGestures,
                        [](const json::Value& v, std::vector<CustomGesture>& out) {
                            return read_list(v, out, [](const json::Value& e, CustomGesture& g) {
                                return read_custom_gesture(e, form, g);
                            });
                        });
                case 11:
                    return read_optional(f, p.skin, text);
                case 12:
                    return read_optional(f, p.launchHud, boolean);
                case 13:
                    return read_optional(f, p.checkUpdates, boolean);
                default:
                    return read_optional(f, p.tutorialCompleted, boolean);
            }
        },
        [](std::size_t) {});
    if (!s.ok()) return fail(s.error());
    return p;
}

}  // namespace gyrolune::settings
