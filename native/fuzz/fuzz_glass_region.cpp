// The glass regions a page reports (the `regions` of set_glass, any JSON), through the core's
// reader and registry to the Linux layer's blur region and glass material: the blur region of any
// scene lies within the window, in rectangles that are not empty, and the material paints any
// scene without fault, also into a window far smaller than the regions.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "glass/native_glass.h"
#include "glass/region.h"
#include "json/parse.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"

namespace {

using namespace gyrolune;

// The window the scene is shown on: its size, and the last scene it was given.
class Window final : public platform::Glass {
  public:
    bool supported(std::string_view) override { return true; }
    std::optional<platform::GlassSurface> surface(std::string_view) override {
        return platform::GlassSurface{800, 600, true, true};
    }
    void show(std::string_view, const platform::GlassScene& given) override { scene = given; }
    void on_change(std::function<void()>) override {}
    platform::GlassScene scene;
};

void check_region(const platform::GlassScene& scene, double width, double height, int scale) {
    using platform::linux_host::BlurRect;
    const auto rects = platform::linux_host::blur_rectangles(scene, width, height, scale);
    const int right = static_cast<int>(width) * scale, bottom = static_cast<int>(height) * scale;
    for (const BlurRect& r : rects) {
        const std::string shown = std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                  std::to_string(r.width) + "x" + std::to_string(r.height);
        fuzz::check(r.width > 0 && r.height > 0, "a blur rectangle is not empty", shown);
        fuzz::check(r.x >= 0 && r.y >= 0 && r.x + r.width <= right && r.y + r.height <= bottom,
                    "a blur rectangle lies within the window", shown);
    }
    if (scene.empty()) fuzz::check(rects.empty(), "no glass, no blur region");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<json::Value> v = json::parse(fuzz::text_of(data, size));
    if (!v.ok()) return 0;
    Result<std::vector<glass::GlassRegion>> regions = glass::read_glass_regions(*v);
    if (!regions.ok()) return 0;
    Window window;
    glass::NativeGlass glass(window);
    glass.sync("main", *regions);
    const platform::GlassScene& scene = window.scene;

    check_region(scene, 800, 600, 1);
    check_region(scene, 800, 600, 2);
    check_region(scene, 7, 5, 3);

    const platform::handle::CairoSurface picture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30));
    const platform::handle::CairoContext cr(cairo_create(picture.get()));
    const platform::linux_host::SceneShapes shapes =
        platform::linux_host::scene_shapes(scene, 40, 30, 1);
    platform::linux_host::GlassMaterial material;
    for (const bool dark : {false, true}) material.paint(cr.get(), shapes, dark);
    fuzz::check(cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS, "the material paints any scene",
                cairo_status_to_string(cairo_status(cr.get())));
    return 0;
}
