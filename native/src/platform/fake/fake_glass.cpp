#include "platform/fake/fake_glass.h"

namespace gyrolune::platform {

std::optional<GlassSurface> FakeGlass::surface(std::string_view window) {
    if (auto it = surfaces.find(window); it != surfaces.end()) return it->second;
    return default_surface;
}

void FakeGlass::show(std::string_view window, const GlassScene& scene) {
    shown.emplace_back(std::string(window), scene);
}

GlassScene FakeGlass::scene(std::string_view window) const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->first == window) return it->second;
    return {};
}

}  // namespace gyrolune::platform
