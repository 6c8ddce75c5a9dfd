// The glass registry of one window: its glass views by region id, its groups (a container each,
// whose views melt together within the group's spacing) and the order of the window view's
// children (views without a group, containers, the shaped layer). Every update describes the
// complete flat glass of the window; views keep their place once created, and only new ones are
// inserted (below everything there is).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "glass/region.h"
#include "platform/glass.h"

namespace gyrolune::glass {

struct GlassView {
    std::optional<std::string> group;  // the group the view was created in
    platform::GlassPiece look;         // frame, corner radius, style, tint
};

struct GlassGroup {
    double spacing = 0;
    std::vector<std::string> views;  // ids of the views in its content, bottom first
};

struct GlassChild {
    platform::GlassLayerKind kind = platform::GlassLayerKind::view;
    std::string name;  // view id or group name; empty for the shaped layer
    bool operator==(const GlassChild&) const = default;
};

struct WindowGlass {
    std::map<std::string, GlassView> views;
    std::map<std::string, GlassGroup> groups;
    std::vector<GlassChild> children;  // of the window's view, bottom first
};

// Updates the window's registry to show exactly the flat regions `flat` in `surface`: views whose
// id and group are no longer listed are removed, so are groups no region names; the rest are
// created or updated in list order.
void apply_window_glass(WindowGlass& window, const std::vector<GlassRegion>& flat,
                        const platform::GlassSurface& surface);

// Puts the shaped layer below the window view's children, or takes it away.
void set_shaped_layer(WindowGlass& window, bool present);

// The window's glass, flattened for the platform: its children bottom first, each container with
// its views in order; the shaped layer shows `shaped`.
platform::GlassScene window_scene(const WindowGlass& window,
                                  const std::vector<platform::GlassPiece>& shaped);

}  // namespace gyrolune::glass
