#include "system/front.h"

#include "platform/apps.h"

namespace gyrolune::system {

std::string own_desktop_id(std::string_view bundle_id) {
    return std::string(bundle_id) + std::string(platform::kAppEntrySuffix);
}

std::optional<std::string> frontmost_app_bundle(platform::FrontApp& front,
                                                std::string_view own_id) {
    auto id = front.frontmost_bundle();
    if (id && *id == own_id) return std::nullopt;
    return id;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool wait_until_frontmost(platform::FrontApp& front, platform::Clock& clock,
                          std::string_view own_id, std::string_view bundle_id,
                          std::chrono::milliseconds limit) {
    auto start = clock.now();
    for (;;) {
        auto id = frontmost_app_bundle(front, own_id);
        if (id && equals_ignoring_ascii_case(*id, bundle_id)) return true;
        if (clock.now() - start >= limit) return false;
        clock.sleep_for(kFrontPoll);
    }
}

}  // namespace gyrolune::system
