// The glass material beneath a window's page: the compositing manager only blurs what lies behind
// the window, so the glass's fill, its tint and its rim are painted here, under what the page drew,
// with a soft shadow around the glass (light glass over a light desktop shows where it ends only
// by its shadow).
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/glass.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/glass/glass_shapes.h"

namespace gyrolune::platform::linux_host {

// The material of one window's glass shapes, kept between frames: a container's melted outline
// is turned into its image once and painted again for every frame the page draws, until the
// shapes or the appearance change.
class GlassMaterial {
  public:
    // Paints the material of `shapes` beneath what `cr` already holds (the window's own drawing),
    // in the window's logical pixels: each container is one outline (its melted outline, or the
    // union of its pieces), the shaped layer's pieces are glass each on their own; `dark` gives
    // the dark appearance's material.
    void paint(cairo_t* cr, const SceneShapes& shapes, bool dark);
    // Forgets the prepared images: the shapes they were made from have changed.
    void reset() {
        images_.clear();
        coverage_.clear();
        shadow_.reset();
    }

  private:
    // Blurs the outlines of `shapes` into `shadow_`, at `shadow_left_`, `shadow_top_`.
    void make_shadow(const SceneShapes& shapes);
    void paint_shadow(cairo_t* cr, const SceneShapes& shapes);
    // Every layer's outline drawn opaque with the context's source.
    void draw_outlines(cairo_t* cr, const SceneShapes& shapes);

    // One per layer of the shapes (empty for a layer without a melted outline): its rim and fill,
    // and how much of each pixel its outline covers.
    std::vector<handle::CairoSurface> images_;
    std::vector<handle::CairoSurface> coverage_;
    // The shadow of all the outlines, a quarter of the logical resolution, and where it lies
    // (logical pixels); none when nothing casts one.
    handle::CairoSurface shadow_;
    double shadow_left_ = 0, shadow_top_ = 0;
    bool dark_ = false;
};

}  // namespace gyrolune::platform::linux_host
