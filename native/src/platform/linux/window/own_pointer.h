// Where the pointer is, as a window learns it from its own pointer events: in a Wayland session
// no client is told where the pointer is over other windows, but a surface that maps under the
// pointer is told where on it the pointer entered (and where it moves). Logical pixels of the
// window; the widget followed fills it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>

namespace gyrolune::platform::linux_host {

class OwnPointer {
  public:
    OwnPointer() = default;
    ~OwnPointer();
    OwnPointer(const OwnPointer&) = delete;
    OwnPointer& operator=(const OwnPointer&) = delete;

    // Follows the pointer events of `widget` (it fills its window); `learnt` runs on the first
    // since the last forget().
    void attach(GtkWidget* widget, std::function<void()> learnt);
    // The window is shown anew: what was learnt before is old.
    void forget() { place_.reset(); }
    // The first place learnt since the last forget(), if any.
    const std::optional<GdkPoint>& place() const { return place_; }

  private:
    static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
    void learn(double x, double y);

    GtkWidget* widget_ = nullptr;
    std::function<void()> learnt_;
    std::optional<GdkPoint> place_;
    // Gone with this: the Wayland pointer's listener then does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gyrolune::platform::linux_host
