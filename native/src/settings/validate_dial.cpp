// The rules of one dial ring and its submenus.
#include <string>

#include "actions/action_id.h"
#include "settings/validate.h"
#include "settings/validate_text.h"

namespace gyrolune::settings {

using namespace validation;

Status validate_dial_menu(const std::vector<DialItem>& items, int depth, actions::AppForm form) {
    if (items.size() < kRingMin || items.size() > kRingMax) {
        return fail("转盘每一圈需要 " + std::to_string(kRingMin) + "–" + std::to_string(kRingMax) +
                    " 项，现在是 " + std::to_string(items.size()));
    }
    for (const DialItem& item : items) {
        if (is_blank(item.label)) return fail("转盘项需要名称");
        // Counted before trimming: the dial draws the label as stored.
        if (char_count(item.label) > kLabelMaxChars) {
            return fail(quoted(item.label) + "太长了，转盘上放不下（最多 6 个字）");
        }
        if (!one_of(item.icon, kIconNames)) return fail("未知图标：" + item.icon);
        if (!item.items.empty()) {
            if (depth != 0) return fail("子菜单只支持一层");
            // A submenu item's own action is never run, so it is not examined.
            if (Status sub = validate_dial_menu(item.items, 1, form); !sub.ok()) return sub;
        } else if (!item.action.empty() && !actions::action_label(item.action, form)) {
            return fail("未知动作：" + item.action);
        }
    }
    return ok_status();
}

}  // namespace gyrolune::settings
