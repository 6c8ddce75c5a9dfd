// The rules of a whole settings value, in the order they are checked.
#include "settings/validate.h"

#include <cmath>
#include <string>

#include "actions/action_id.h"
#include "recognizer/gestures.h"
#include "settings/validate_text.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::settings {
namespace {

using namespace validation;

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Same length in bytes and equal once A to Z are folded to lower case; no other folding, no
// trimming.
bool same_bundle_id(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "custom-" exactly, then at least one ASCII letter or digit and nothing else.
bool is_custom_gesture_id(std::string_view id) {
    if (id.size() <= kCustomGesturePrefix.size() || !id.starts_with(kCustomGesturePrefix))
        return false;
    for (char c : id.substr(kCustomGesturePrefix.size())) {
        if (!is_ascii_alnum(c)) return false;
    }
    return true;
}

// At least one sample; every sample 2 to 256 points; then every coordinate finite.
bool samples_usable(const Samples& samples) {
    if (samples.empty()) return false;
    for (const Stroke& stroke : samples) {
        if (stroke.size() < kSamplePointsMin || stroke.size() > kSamplePointsMax) return false;
    }
    for (const Stroke& stroke : samples) {
        for (const Point& p : stroke) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        }
    }
    return true;
}

Status validate_app_dials(const std::vector<AppDial>& dials, actions::AppForm form) {
    if (dials.size() > kMaxAppDials)
        return fail("专属转盘最多 " + std::to_string(kMaxAppDials) + " 个");
    for (std::size_t i = 0; i < dials.size(); ++i) {
        const AppDial& dial = dials[i];
        if (is_blank(dial.bundleId)) return fail("专属转盘缺少应用标识");
        for (std::size_t j = 0; j < i; ++j) {
            if (same_bundle_id(dials[j].bundleId, dial.bundleId))
                return fail(quoted(dial.name) + "已经有专属转盘了");
        }
        if (Status menu = validate_dial_menu(dial.menu, 0, form); !menu.ok())
            return fail(dial.name + "：" + menu.error());
    }
    return ok_status();
}

Status validate_custom_gestures(const std::vector<CustomGesture>& gestures) {
    if (gestures.size() > kMaxCustomGestures) {
        return fail("自定义手势最多 " + std::to_string(kMaxCustomGestures) + " 个");
    }
    for (std::size_t i = 0; i < gestures.size(); ++i) {
        const CustomGesture& g = gestures[i];
        if (!is_custom_gesture_id(g.id)) return fail("自定义手势标识不合法：" + g.id);
        if (is_blank(g.name)) return fail("自定义手势需要名字");
        const std::string_view name = trimmed(g.name);
        if (char_count(name) > kGestureNameMaxChars) {
            return fail(quoted(name) + "太长了（最多 " + std::to_string(kGestureNameMaxChars) +
                        " 个字）");
        }
        for (std::size_t j = 0; j < i; ++j) {
            // A repeated id is reported by the name, which is what the user knows the gesture by.
            if (gestures[j].id == g.id || trimmed(gestures[j].name) == name) {
                return fail("已经有叫" + quoted(name) + "的手势了");
            }
        }
        if (!samples_usable(g.samples)) return fail(quoted(name) + "的轨迹数据损坏，请重新录制");
    }
    return ok_status();
}

Status validate_bindings(const Settings& settings, actions::AppForm form) {
    // The map is ordered by key in byte order, so the first failing key is the one that sorts
    // first.
    for (const auto& [gesture, action] : settings.gestureBindings) {
        if (!recognizer::is_known_gesture(settings.customGestures, gesture))
            return fail("未知手势：" + gesture);
        if (!action.empty() && !actions::action_label(action, form))
            return fail("未知动作：" + action);
    }
    return ok_status();
}

}  // namespace

bool is_known_skin(std::string_view skin) {
    return one_of(skin, kSkinIds);
}

Status validate_settings(const Settings& s, actions::AppForm form) {
    if (auto accelerator = shortcut::parse_shortcut(s.shortcut); !accelerator.ok())
        return fail(accelerator.error());
    if (!one_of(s.interactionMode, kInteractionModes)) return fail("未知交互模式");
    if (s.deadZone < kDeadZoneMin || s.deadZone > kDeadZoneMax)
        return fail("死区必须在 24–80 px 之间");
    if (s.dragThreshold < kDragThresholdMin || s.dragThreshold > kDragThresholdMax) {
        return fail("拖拽阈值必须在 6–40 px 之间");
    }
    if (!one_of(s.gestureModifier, kGestureModifiers)) return fail("未知手势修饰键组合");
    if (Status dial = validate_dial_menu(s.dialMenu, 0, form); !dial.ok()) return dial;
    if (Status dials = validate_app_dials(s.appDials, form); !dials.ok()) return dials;
    if (!is_known_skin(s.skin)) return fail("未知皮肤：" + s.skin);
    if (Status gestures = validate_custom_gestures(s.customGestures); !gestures.ok())
        return gestures;
    return validate_bindings(s, form);
}

}  // namespace gyrolune::settings
