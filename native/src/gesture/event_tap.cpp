#include "gesture/event_tap.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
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

    // The session's display is gone: whatever was open has ended with it, and no new tap can be
    // made (nor should one be tried while the process is being taken down around this thread).
    const auto display_gone = [&] {
        if (!source.display_gone()) return false;
        LISTENING.store(false);
        services.log("the display went away; the stroke listener stops");
        services.print_error(kDisplayGoneError);
        return true;
    };

    bool previous_failed = false;
    while (!stop.stop_requested()) {
        if (display_gone()) return;
        Result<std::unique_ptr<platform::EventStream>> opened = source.open();
        if (!opened.ok()) {
            LISTENING.store(false);
            if (display_gone()) return;
            if (!previous_failed) {
                // A session that allows no global input says so in its own words: nothing is
                // missing that the user could add.
                if (opened.error() == platform::kNoGlobalInputRefusal) {
                    services.log("CGEventTap FAILED (a Wayland session gives no global input)");
                    services.print_error("GyroLune: " + opened.error());
                } else {
                    services.log("CGEventTap FAILED (no accessibility?); retrying until granted");
                    services.print_error(
                        "GyroLune: 无法创建全局事件监听（X 服务器缺少 XInput 2？）");
                }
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
        if (stop.stop_requested()) {
            services.log("CGEventTap runloop ended; the listener stops");
            callback.tap_ended();
            return;
        }
        if (source.display_gone()) {
            callback.tap_ended();
            (void)display_gone();
            return;
        }
        services.log("CGEventTap runloop ended; rebuilding");
        callback.tap_ended();
    }
}

StrokeListener::StrokeListener(StrokeHandler handler, std::unique_ptr<platform::EventSource> source,
                               platform::Clock& clock, TapServices services)
    : run_(std::make_shared<Run>()) {
    run_->source = std::move(source);
    auto dispatcher = std::make_shared<StrokeDispatcher>(std::move(handler));
    try {
        thread_ =
            std::thread([run = run_, dispatcher = std::move(dispatcher), &clock,
                         services = std::move(services), token = stop_.get_token()]() mutable {
                event_tap_loop(*run->source, dispatcher, clock, std::move(services), token);
                dispatcher.reset();  // the worker finishes what was sent and is joined
                {
                    std::lock_guard lock(run->mu);
                    run->ended = true;
                }
                run->cv.notify_all();
            });
    } catch (const std::system_error&) {
        std::fputs("failed to spawn thread\n", stderr);
        std::abort();
    }
}

StrokeListener::~StrokeListener() {
    if (!stop(std::chrono::milliseconds(500))) thread_.detach();
}

bool StrokeListener::stop(std::chrono::milliseconds within) {
    if (!thread_.joinable()) return true;
    stop_.request_stop();
    std::unique_lock lock(run_->mu);
    if (!run_->cv.wait_for(lock, within, [this] { return run_->ended; })) return false;
    lock.unlock();
    thread_.join();
    return true;
}

std::unique_ptr<StrokeListener> start(StrokeHandler handler,
                                      std::unique_ptr<platform::EventSource> source,
                                      platform::Clock& clock) {
    return std::make_unique<StrokeListener>(std::move(handler), std::move(source), clock);
}

}  // namespace gyrolune::gesture
