#include "glass/registry.h"

#include <algorithm>
#include <cmath>

namespace gyrolune::glass {
namespace {

using platform::GlassLayerKind;

bool listed(const std::vector<GlassRegion>& flat, const std::string& id,
            const std::optional<std::string>& group) {
    return std::any_of(flat.begin(), flat.end(),
                       [&](const GlassRegion& r) { return r.id == id && r.group == group; });
}

bool group_named(const std::vector<GlassRegion>& flat, const std::string& name) {
    return std::any_of(flat.begin(), flat.end(),
                       [&](const GlassRegion& r) { return r.group && *r.group == name; });
}

void remove_child(WindowGlass& window, GlassLayerKind kind, const std::string& name) {
    std::erase(window.children, GlassChild{kind, name});
}

void remove_view(WindowGlass& window, const std::string& id, const GlassView& view) {
    if (!view.group) {
        remove_child(window, GlassLayerKind::view, id);
        return;
    }
    if (auto g = window.groups.find(*view.group); g != window.groups.end())
        std::erase(g->second.views, id);
}

// The largest fuse among the regions of the group; 0 when all are smaller.
double group_spacing(const std::vector<GlassRegion>& flat, const std::string& name) {
    double spacing = 0;
    for (const GlassRegion& r : flat)
        if (r.group && *r.group == name && r.fuse > spacing) spacing = r.fuse;
    return spacing;
}

double not_negative(double v) {
    return v > 0 ? v : 0;
}

platform::GlassPiece look_of(const GlassRegion& r, bool flipped, double height) {
    platform::GlassPiece look;
    look.id = r.id;
    look.width = not_negative(r.width);
    look.height = not_negative(r.height);
    look.x = r.x;
    look.y = flipped ? r.y : height - r.y - look.height;
    // A negative radius counts as 0, and so does the half of a negative side.
    look.corner_radius =
        std::min(not_negative(r.radius), not_negative(std::min(r.width, r.height)) * 0.5);
    look.clear = r.clear;
    if (r.tint)
        look.tint = platform::GlassTint{(*r.tint)[0], (*r.tint)[1], (*r.tint)[2], (*r.tint)[3]};
    return look;
}

}  // namespace

void apply_window_glass(WindowGlass& window, const std::vector<GlassRegion>& flat,
                        const platform::GlassSurface& surface) {
    // Stale views: an id no longer listed with the group it was created in.
    for (auto it = window.views.begin(); it != window.views.end();) {
        if (listed(flat, it->first, it->second.group)) {
            ++it;
            continue;
        }
        remove_view(window, it->first, it->second);
        it = window.views.erase(it);
    }
    // Stale groups: a name no region gives; their container goes with its content.
    for (auto it = window.groups.begin(); it != window.groups.end();) {
        if (group_named(flat, it->first)) {
            ++it;
            continue;
        }
        remove_child(window, GlassLayerKind::container, it->first);
        it = window.groups.erase(it);
    }

    for (const GlassRegion& r : flat) {
        bool flipped = surface.flipped;
        GlassGroup* group = nullptr;
        if (r.group) {
            auto g = window.groups.find(*r.group);
            if (g == window.groups.end()) {
                g = window.groups.emplace(*r.group, GlassGroup{}).first;
                window.children.insert(window.children.begin(),
                                       GlassChild{GlassLayerKind::container, *r.group});
            }
            group = &g->second;
            group->spacing = group_spacing(flat, *r.group);
            flipped = surface.content_flipped;
        }
        auto v = window.views.find(r.id);
        if (v == window.views.end()) {
            v = window.views.emplace(r.id, GlassView{r.group, {}}).first;
            if (group)
                group->views.push_back(r.id);
            else
                window.children.insert(window.children.begin(),
                                       GlassChild{GlassLayerKind::view, r.id});
        }
        v->second.look = look_of(r, flipped, surface.height);
    }
}

void set_shaped_layer(WindowGlass& window, bool present) {
    const GlassChild shaped{GlassLayerKind::shaped, ""};
    const bool there =
        std::find(window.children.begin(), window.children.end(), shaped) != window.children.end();
    if (present && !there) window.children.insert(window.children.begin(), shaped);
    if (!present && there) std::erase(window.children, shaped);
}

platform::GlassScene window_scene(const WindowGlass& window,
                                  const std::vector<platform::GlassPiece>& shaped) {
    platform::GlassScene scene;
    for (const GlassChild& child : window.children) {
        platform::GlassLayer layer;
        layer.kind = child.kind;
        layer.name = child.name;
        switch (child.kind) {
            case GlassLayerKind::view:
                if (auto v = window.views.find(child.name); v != window.views.end())
                    layer.pieces.push_back(v->second.look);
                break;
            case GlassLayerKind::container:
                if (auto g = window.groups.find(child.name); g != window.groups.end()) {
                    layer.spacing = g->second.spacing;
                    for (const std::string& id : g->second.views)
                        if (auto v = window.views.find(id); v != window.views.end())
                            layer.pieces.push_back(v->second.look);
                }
                break;
            case GlassLayerKind::shaped:
                layer.pieces = shaped;
                break;
        }
        scene.layers.push_back(std::move(layer));
    }
    return scene;
}

}  // namespace gyrolune::glass
