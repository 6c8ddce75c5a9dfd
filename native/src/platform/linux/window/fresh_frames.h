// Whether the frame a window's web view holds was drawn from its page as it is now, rather than
// from before the window was last hidden.
//
// A hidden page draws nothing. Shown again, the view paints the last frame it has, and the web
// process first finishes the frames of the scene it had when it was hidden (a dial's exit
// carrying on where it stopped, with its old selection) before it draws the page as it is now:
// for some 20 to 150 ms the window would show what is gone. A first showing has nothing at all
// to paint until the page's first frame.
//
// So each showing puts a mark into the page: an attribute on its root element, which a user style
// sheet turns into one pixel of a colour the page never uses in the view's top-left corner. The
// script that sets it reaches the web process ahead of the news that the view is shown, so the
// page draws the mark only once it draws again, after the showing: frames without the mark are
// from before, and the first frame with it is the page as it is now. Until then the window paints
// only its backdrop, and every frame is still taken from the view (a page waits for each frame to
// be taken before it draws the next). Then the mark is taken off again, and the window covers that
// one pixel with its backdrop until the page's frames no longer hold it.
//
// WebKitGTK workaround. What it answers: WebKitGTK 2.4x–2.50 keeps a hidden view's last frame and
// the web process's unfinished frames, and has no signal for "the first frame drawn after the
// view was shown". Guarded by tests/e2e/frames_overlay_again.test.sh (no old dial on the screen,
// on openbox, picom and KWin), frames_first_showing.test.sh and frames_tutorial_again.test.sh.
// Look again when WebKitGTK 2.52 ships: run those with the mark off (FreshFrames::current()
// answering true at once); if no old frame shows, the marks can go.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

class FreshFrames {
  public:
    FreshFrames() = default;
    ~FreshFrames();
    FreshFrames(const FreshFrames&) = delete;
    FreshFrames& operator=(const FreshFrames&) = delete;

    // Follows `view` in `window` (named `label` in the log); `fresh` runs when the page's frame
    // is current again (the caller redraws the window then). Starts as after a hiding: the page
    // has drawn nothing yet.
    void attach(GtkWidget* window, WebKitWebView* view, std::string label,
                std::function<void()> fresh);
    // The window is hidden: its page's frames are old from now on.
    void hidden();
    // The window is about to be shown (call it before it maps): the page is asked for the mark.
    void showing();
    // Called as the window draws, before the view: true when the view may be drawn, its frame
    // being current. Otherwise the view's frame has been taken unseen, and the window draws its
    // backdrop alone. A page that shows no current frame for a second is drawn as it is, and that
    // is logged.
    bool current();
    // After the view was drawn: true while its top-left pixel may still hold the mark, which the
    // window then covers with its backdrop.
    bool mark_showing() const { return phase_ == Phase::kMarkShowing; }

  private:
    enum class Phase { kCurrent, kAwaitingMark, kMarkShowing };
    static void on_map(GtkWidget*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_patience_over(gpointer self);
    // Draws the view's top-left pixel, which takes its frame: true when it is the mark.
    bool frame_marked();
    void mark(bool on);
    void became_current();

    handle::Object<GtkWidget> window_;
    WebKitWebView* view_ = nullptr;  // lives as long as the window
    handle::Object<WebKitUserContentManager> content_;
    handle::Unique<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet_;
    std::string label_;
    std::function<void()> fresh_;
    Phase phase_ = Phase::kCurrent;
    bool marked_ = false;
    guint patience_ = 0;
};

}  // namespace gyrolune::platform::linux_host
