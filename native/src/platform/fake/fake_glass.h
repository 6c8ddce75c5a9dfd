// Glass on the fake platform: support and each window's surface as the test scripts them, and
// every scene the core showed, per window.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/glass.h"

namespace gyrolune::platform {

class FakeGlass : public Glass {
  public:
    bool supported(std::string_view window) override {
        ++support_checks;
        return support && !without.contains(std::string(window));
    }
    std::optional<GlassSurface> surface(std::string_view window) override;
    void show(std::string_view window, const GlassScene& scene) override;
    void on_change(std::function<void()> f) override { changed = std::move(f); }

    // The scene the window shows now (empty before any).
    GlassScene scene(std::string_view window) const;

    bool support = false;
    std::set<std::string> without;  // windows that never have glass
    int support_checks = 0;
    // A window's surface; every window not listed has `default_surface`, or none when that is
    // unset.
    std::map<std::string, std::optional<GlassSurface>, std::less<>> surfaces;
    std::optional<GlassSurface> default_surface = GlassSurface{800, 600, true, true};
    // What the core asked to be told of a change of support; a test calls it.
    std::function<void()> changed;
    // Every show, in call order, with its window.
    std::vector<std::pair<std::string, GlassScene>> shown;
};

}  // namespace gyrolune::platform
