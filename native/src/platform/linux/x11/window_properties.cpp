#include "platform/linux/x11/window_properties.h"

#include <cstring>

namespace gyrolune::platform::linux_host {

namespace {

constexpr long kMaxCoordinate = 32767;

}  // namespace

std::optional<FrameExtents> frame_extents_of(const PropertyValue& value) {
    if (!value.expected_type || value.format != 32 || value.count != 4 || !value.items)
        return std::nullopt;
    const long* v = value.items;
    for (int i = 0; i < 4; ++i)
        if (v[i] < 0 || v[i] > kMaxCoordinate) return std::nullopt;
    return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
}

std::vector<std::uint32_t> cardinals_of(std::string_view bytes) {
    std::vector<std::uint32_t> values(bytes.size() / 4);
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

std::string until_nul(std::string_view bytes, std::size_t from) {
    if (from >= bytes.size()) return {};
    const std::string_view rest = bytes.substr(from);
    return std::string(rest.substr(0, rest.find('\0')));
}

system::WindowHints window_hints_of(std::string_view gtk_application_id,
                                    std::string_view kde_desktop_file, std::string_view wm_class) {
    system::WindowHints hints;
    hints.gtk_application_id = until_nul(gtk_application_id);
    hints.kde_desktop_file = until_nul(kde_desktop_file);
    hints.wm_instance = until_nul(wm_class);
    hints.wm_class = until_nul(wm_class, hints.wm_instance.size() + 1);
    return hints;
}

}  // namespace gyrolune::platform::linux_host
