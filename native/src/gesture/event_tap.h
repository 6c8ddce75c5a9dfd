// The stroke listener: a thread of its own that creates the event tap (one stream of system-wide
// input from the event source), feeds its events to the stroke builder, sends the resulting
// StrokeEvents to the stroke worker and keeps the tap alive: a tap that cannot be created is tried
// again every 2 s, a tap whose connection ends is rebuilt at once. Nothing is rebuilt once the
// listener is stopped (the process is ending) or the display has gone away (the session ended).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "gesture/stroke_builder.h"
#include "gesture/stroke_dispatch.h"
#include "platform/clock.h"
#include "platform/event_source.h"

namespace gyrolune::gesture {

inline constexpr std::chrono::seconds kTapRetryInterval{2};

// What the tap thread uses besides its source. Empty members take the standard ones: the app log,
// standard error, the app log's rotation and the installed recogniser.
struct TapServices {
    LineSink log;
    LineSink print_error;
    std::function<void()> rotate_log;
    RecognitionProvider recognition;
};

// The callback state of one tap instance: its stroke (none at first), fed with that tap's events.
class TapCallback {
  public:
    TapCallback(StrokeDispatcher& dispatcher, const TapServices& services, platform::Clock& clock);

    // handle_tap_event: one event of the tap's stream; `stream` answers the pointer queries. The
    // event itself is never altered or held back (the tap only listens).
    void handle(const platform::InputEvent& event, platform::EventStream& stream);
    // The tap ended: a stroke in progress is dropped (an announced one still ends, unrecognised).
    void tap_ended();

    bool has_stroke() const { return builder_.has_stroke(); }

  private:
    void emit(StrokeOutput out);

    StrokeDispatcher& dispatcher_;
    const TapServices& services_;
    platform::Clock& clock_;
    StrokeBuilder builder_;
};

// What the listener says on standard error when the display goes away under it.
inline constexpr const char* kDisplayGoneError = "GyroLune: 显示服务器已断开，手势监听已停止";

// Body of the event-tap thread: runs until `stop` is requested (when the process ends) or the
// source's display is gone.
void event_tap_loop(platform::EventSource& source, std::shared_ptr<StrokeDispatcher> dispatcher,
                    platform::Clock& clock, TapServices services = {}, std::stop_token stop = {});

// The running stroke listener: the event-tap thread over its source, and the stroke worker it
// feeds.
class StrokeListener {
  public:
    StrokeListener(StrokeHandler handler, std::unique_ptr<platform::EventSource> source,
                   platform::Clock& clock, TapServices services = {});
    // Stops it, waiting as stop() does with a short bound, and leaves a thread that is still busy
    // to end on its own.
    ~StrokeListener();
    StrokeListener(const StrokeListener&) = delete;
    StrokeListener& operator=(const StrokeListener&) = delete;

    // Asks the tap thread to end (an open tap is interrupted, no new one is made) and waits up to
    // `within` for it and for the stroke worker, which finishes the strokes already sent. True
    // when both ended and were joined; false when the thread is still busy (in the pause between
    // two attempts, or in a call to a display that does not answer), which then ends after it;
    // the process must not run its static destructors (the clock, Xlib's state) before that.
    bool stop(std::chrono::milliseconds within);

  private:
    // Shared with the thread, which may outlive the listener when it does not stop in time.
    struct Run {
        std::shared_ptr<platform::EventSource> source;
        std::mutex mu;
        std::condition_variable cv;
        bool ended = false;
    };
    std::shared_ptr<Run> run_;
    std::stop_source stop_;
    std::thread thread_;
};

// Starts the stroke listener: the stroke worker with `handler`, then the event-tap thread over
// `source`. Both run until the listener is stopped. Called once per run, by setup.
std::unique_ptr<StrokeListener> start(StrokeHandler handler,
                                      std::unique_ptr<platform::EventSource> source,
                                      platform::Clock& clock);

}  // namespace gyrolune::gesture
