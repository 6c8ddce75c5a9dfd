// The native glass of the application's windows: each sync takes the complete list of one
// window's regions, hands the shaped ones to the shaped layer (as JSON text, "[]" when there are
// none: that is how shaped glass goes away), updates the window's registry with the flat ones and
// gives the platform's glass layer the window's whole scene. Main thread only; the registry is
// not to be re-entered (a programming error, fatal).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "glass/region.h"
#include "glass/registry.h"
#include "glass/shaped.h"
#include "platform/glass.h"

namespace gyrolune::glass {

class NativeGlass {
  public:
    explicit NativeGlass(platform::Glass& layer) : layer_(layer) {}
    NativeGlass(const NativeGlass&) = delete;
    NativeGlass& operator=(const NativeGlass&) = delete;

    platform::Glass& layer() { return layer_; }
    // Makes `regions` the glass of `window`; a window without a glass surface gets nothing.
    void sync(std::string_view window, const std::vector<GlassRegion>& regions);
    // Removes all glass of `window`.
    void clear(std::string_view window) { sync(window, {}); }

    // The registry of `window`; nullptr before its first sync.
    const WindowGlass* registry(std::string_view window) const;
    const ShapedGlass& shaped() const { return shaped_; }

  private:
    platform::Glass& layer_;
    std::map<std::string, WindowGlass, std::less<>> windows_;
    ShapedGlass shaped_;
    bool busy_ = false;
};

}  // namespace gyrolune::glass
