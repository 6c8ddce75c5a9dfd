#include "gesture/event_tap.h"

#include <string>
#include <utility>

#include "gesture/listening.h"
#include "gesture/modifier.h"
#include "log/log.h"

namespace gyrolune::gesture {
namespace {

using platform::InputEvent;

TapServices with_defaults(TapServices s) {
    if (!s.log) s.log = [](std::string_view line) { log_line(line); };
    if (!s.print_error) s.print_error = print_error_line;
    if (!s.rotate_log) s.rotate_log = rotate_log_if_large;
    if (!s.recognition) s.recognition = installed_recognition;
    return s;
}

StrokeClock::time_point now_of(platform::Clock& clock) {
    return clock.now();
}

}  // namespace

TapCallback::TapCallback(StrokeDispatcher& dispatcher, const TapServices& services,
                         platform::Clock& clock)
    : dispatcher_(dispatcher), services_(services), clock_(clock), builder_(services.recognition) {}

void TapCallback::handle(const InputEvent& event, platform::EventStream& stream) {
    switch (event.type) {
        case InputEvent::Type::key_press:
        case InputEvent::Type::key_release: {
            if (!event.modifier_key) return;
            const std::optional<platform::PointerState> pointer = stream.pointer();
            if (!pointer) return;
            emit(builder_.modifiers_changed(pointer->flags,
                                            MODIFIER.load(std::memory_order_relaxed),
                                            pointer->location, now_of(clock_)));
            return;
        }
        case InputEvent::Type::motion: {
            // Outside a stroke motion costs nothing beyond this test.
            if (!builder_.has_stroke()) return;
            const std::optional<platform::PointerState> pointer = stream.pointer();
            if (!pointer) return;
            emit(builder_.pointer_moved(pointer->location, event.dx, event.dy, pointer->flags,
                                        MODIFIER.load(std::memory_order_relaxed), now_of(clock_)));
            return;
        }
        case InputEvent::Type::ended:
            return;
    }
}

void TapCallback::tap_ended() {
    emit(builder_.abandon());
}

void TapCallback::emit(StrokeOutput out) {
    for (const std::string& line : out.log) services_.log(line);
    for (StrokeEvent& event : out.events) {
        if (!dispatcher_.send(std::move(event))) services_.log("stroke worker stopped");
    }
}

void event_tap_loop(platform::EventSource& source, std::shared_ptr<StrokeDispatcher> dispatcher,
                    platform::Clock& clock, TapServices given, std::stop_token stop) {
    const TapServices services = with_defaults(std::move(given));
    services.rotate_log();
    services.log("gesture::start called");

    bool previous_failed = false;
    while (!stop.stop_requested()) {
        Result<std::unique_ptr<platform::EventStream>> opened = source.open();
        if (!opened.ok()) {
            LISTENING.store(false);
            if (!previous_failed) {
                services.log("CGEventTap FAILED (no accessibility?); retrying until granted");
                services.print_error("GyroLune: 无法创建全局事件监听（X 服务器缺少 XInput 2？）");
            }
            previous_failed = true;
            clock.sleep_for(kTapRetryInterval);
            continue;
        }
        previous_failed = false;
        services.log("CGEventTap created OK");
        LISTENING.store(true);

        platform::EventStream& stream = *opened.value();
        const std::stop_callback wake(stop, [&stream] { stream.interrupt(); });
        const Status listening = stream.listen();
        if (!listening.ok()) {
            // The tap exists but cannot deliver: not listening, and a fresh tap is tried after the
            // usual pause rather than giving up on strokes for the rest of the run.
            LISTENING.store(false);
            services.log("create runloop source failed (" + listening.error() + "); retrying");
            clock.sleep_for(kTapRetryInterval);
            continue;
        }

        TapCallback callback(*dispatcher, services, clock);
        for (InputEvent event = stream.next(); event.type != InputEvent::Type::ended;
             event = stream.next()) {
            callback.handle(event, stream);
        }
        LISTENING.store(false);
        services.log("CGEventTap runloop ended; rebuilding");
        callback.tap_ended();
    }
}

void start(StrokeHandler handler, std::unique_ptr<platform::EventSource> source,
           platform::Clock& clock) {
    auto dispatcher = std::make_shared<StrokeDispatcher>(std::move(handler));
    std::shared_ptr<platform::EventSource> shared(std::move(source));
    spawn_detached([dispatcher, shared, &clock] { event_tap_loop(*shared, dispatcher, clock); });
}

}  // namespace gyrolune::gesture
