// Where a window is and how big its frame is, as a window manager lets a client know: GTK forgets
// the position of an unmapped window, the server may report an old place right after a move, and
// the frame is known only once mapped, unless the manager is asked before. Logical pixels.
#pragma once

#include <gtk/gtk.h>

#include <optional>

namespace gyrolune::platform::linux_host {

class WindowPlace {
  public:
    // The place given or learnt last (frame top-left), kept across hide and show.
    const std::optional<GdkPoint>& position() const { return position_; }
    // A move of ours to `p` is on its way.
    void moved_to(GdkPoint p);
    // Moves `window` to the kept place again (before or after a map), expecting it there.
    void restore(GtkWindow* window);
    // Takes the window manager's word for where the shown `window` is and how big its frame is,
    // unless a move of ours is still on its way.
    void learn(GtkWindow* window);
    // The frame's width and height beyond the window's own size; 0 while unknown.
    int frame_width() const { return frame_width_; }
    int frame_height() const { return frame_height_; }
    // Asks the window manager, once and before the first map, what frame it will put around the
    // realized `window`, waiting until `deadline` (monotonic microseconds) at most.
    void learn_frame_before_map(GtkWindow* window, int scale, gint64 deadline);

  private:
    void expect();

    std::optional<GdkPoint> position_;
    bool move_pending_ = false;
    gint64 move_requested_at_ = 0;  // monotonic microseconds
    // Told before the first map, measured at every mapping since.
    int frame_width_ = 0, frame_height_ = 0;
    bool frame_known_ = false;
    bool frame_asked_ = false;
};

}  // namespace gyrolune::platform::linux_host
