// Native glass beneath a window's page: the scene the core lays out for one window and the layer
// that draws it. The core keeps the registry of views, groups and the shaped layer; the platform
// only draws the flattened scene it is handed (Linux: the compositing manager's blur behind the
// window in exactly the scene's shapes, and the glass material painted beneath the page).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::platform {

// sRGB colour with alpha, 0-255 each.
struct GlassTint {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const GlassTint&) const = default;
};

// A band: an arc of radius `radius` around (cx, cy), stroked `width` wide. Angles in radians,
// measured from +x towards +y (which points down). The arc runs from `from` to `to`, towards
// decreasing angles when `decreasing`; a full ring is drawn from 0 to 2π with flat caps, every
// other arc with round caps.
struct GlassArc {
    double cx = 0, cy = 0;
    double radius = 0;
    double width = 0;
    double from = 0, to = 0;
    bool decreasing = false;
    bool round_caps = true;
    bool operator==(const GlassArc&) const = default;
};

// One piece of glass: a rounded rectangle (x, y, width, height, corner_radius) in the view's
// coordinates, or the band that replaces it.
struct GlassPiece {
    std::string id;
    double x = 0, y = 0, width = 0, height = 0;
    double corner_radius = 0;
    // Continuous corners: the curvature grows smoothly out of the straight sides instead of
    // starting at once, as far as the sides are long enough for it (else circular ones).
    bool continuous_corners = false;
    bool clear = false;  // the clear style instead of the regular one
    std::optional<GlassTint> tint;
    std::optional<GlassArc> band;
    bool operator==(const GlassPiece&) const = default;
};

// What one child of the window's view holds: a single glass view, a group's container (its
// pieces melt into each other where they come closer than `spacing`), or the shaped layer (its
// pieces drawn one by one, later ones on top).
enum class GlassLayerKind { view, container, shaped };

struct GlassLayer {
    GlassLayerKind kind = GlassLayerKind::view;
    std::string name;  // the view's id, the group's name; empty for the shaped layer
    double spacing = 0;
    std::vector<GlassPiece> pieces;  // bottom first
    bool operator==(const GlassLayer&) const = default;
};

// The complete glass of one window, bottom layer first; nothing when empty.
struct GlassScene {
    std::vector<GlassLayer> layers;
    bool empty() const {
        for (const GlassLayer& layer : layers)
            if (!layer.pieces.empty()) return false;
        return true;
    }
    bool operator==(const GlassScene&) const = default;
};

// The view the glass of a window lies in: its size and whether its y axis points down, for the
// window's view itself and for the content view of a group's container.
struct GlassSurface {
    double width = 0, height = 0;
    bool flipped = true;
    bool content_flipped = true;
};

// Every call is made on the main thread.
class Glass {
  public:
    virtual ~Glass() = default;
    // Whether native glass can be drawn beneath the page of `window` now; may ask the display
    // server.
    virtual bool supported(std::string_view window) = 0;
    // The view of `window` that its glass lies in; nullopt when the window has none.
    virtual std::optional<GlassSurface> surface(std::string_view window) = 0;
    // Replaces every glass of `window` by `scene`; an empty scene removes it.
    virtual void show(std::string_view window, const GlassScene& scene) = 0;
    // `changed` runs on the main thread whenever what supported() answers may have changed (the
    // desktop started or stopped blurring behind windows); glass that can no longer be drawn has
    // already gone then. Replaces an earlier one.
    virtual void on_change(std::function<void()> changed) = 0;
};

}  // namespace gyrolune::platform
