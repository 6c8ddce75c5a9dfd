#include "glass/native_glass.h"

#include <cstdio>
#include <cstdlib>

namespace gyrolune::glass {

void NativeGlass::sync(std::string_view window, const std::vector<GlassRegion>& regions) {
    const std::optional<platform::GlassSurface> surface = layer_.surface(window);
    if (!surface) return;
    if (busy_) {
        std::fputs("gyrolune: the glass registry was re-entered while in use\n", stderr);
        std::abort();
    }
    busy_ = true;

    std::vector<GlassRegion> shaped, flat;
    for (const GlassRegion& r : regions) (r.shaped ? shaped : flat).push_back(r);
    shaped_.sync(window, write_glass_regions(shaped));

    auto entry = windows_.find(window);
    if (entry == windows_.end()) entry = windows_.emplace(std::string(window), WindowGlass{}).first;
    WindowGlass& registry = entry->second;
    const std::vector<ShapedRegion>* layer = shaped_.layer(window);
    set_shaped_layer(registry, layer != nullptr);
    apply_window_glass(registry, flat, *surface);

    std::vector<platform::GlassPiece> pieces;
    if (layer)
        for (const ShapedRegion& r : *layer) pieces.push_back(shaped_piece(r));
    const platform::GlassScene scene = window_scene(registry, pieces);
    busy_ = false;
    layer_.show(window, scene);
}

const WindowGlass* NativeGlass::registry(std::string_view window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

}  // namespace gyrolune::glass
