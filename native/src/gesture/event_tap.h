// The stroke listener: a thread of its own that creates the event tap (one stream of system-wide
// input from the event source), feeds its events to the stroke builder, sends the resulting
// StrokeEvents to the stroke worker and keeps the tap alive: a tap that cannot be created is tried
// again every 2 s, a tap whose connection ends is rebuilt at once.
#pragma once

#include <chrono>
#include <memory>
#include <stop_token>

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

// Body of the event-tap thread: runs until `stop` is requested (never, in the running application).
void event_tap_loop(platform::EventSource& source, std::shared_ptr<StrokeDispatcher> dispatcher,
                    platform::Clock& clock, TapServices services = {}, std::stop_token stop = {});

// Starts the stroke listener: the stroke worker with `handler`, then the event-tap thread over
// `source`. Both threads run for the rest of the process. Called once per run, by setup.
void start(StrokeHandler handler, std::unique_ptr<platform::EventSource> source,
           platform::Clock& clock);

}  // namespace gyrolune::gesture
