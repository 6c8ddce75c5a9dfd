#include "settings/records.h"

#include <utility>

namespace gyrolune::settings {

DialItem DialItem::leaf(std::string icon, std::string label, std::string action) {
    return DialItem{std::move(icon), std::move(label), std::move(action), {}};
}

DialItem DialItem::submenu(std::string icon, std::string label, std::vector<DialItem> items) {
    return DialItem{std::move(icon), std::move(label), {}, std::move(items)};
}

}  // namespace gyrolune::settings
