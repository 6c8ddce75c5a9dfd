// A scripted event source for the core's tests. Each open() takes the next planned attempt: a
// refusal with its reason, or a stream. A stream hands out the events the test queued (waiting for
// more while it is open), answers pointer queries with the state queued with the event last
// handed out, and ends once the test ends it (after its queued events) or it is interrupted.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/event_source.h"

namespace gyrolune::platform {

class FakeEventStream : public EventStream {
  public:
    // ---- EventStream
    Status listen() override;
    InputEvent next() override;
    std::optional<PointerState> pointer() override;
    void interrupt() override;

    // ---- scripting (any thread)
    // Queues an event; `pointer`, when given, is what pointer() answers from the moment the event
    // is handed out.
    void push(InputEvent event, std::optional<PointerState> pointer = std::nullopt);
    void push_key(bool pressed, PointerState pointer, unsigned key = 37);
    void push_motion(PointerState pointer, double dx = 0, double dy = 0);
    // Runs `action` on the stream's reader when next() reaches this point of the queue (to move a
    // fake clock between events, for instance).
    void then(std::function<void()> action);
    // The connection is lost once the queued events are handed out.
    void end();
    void fail_listen(std::string reason);

    int pointer_queries() const;
    bool listened() const;

  private:
    struct Item {
        InputEvent event;
        std::optional<PointerState> pointer;
        std::function<void()> action;
    };
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Item> queue_;
    std::optional<PointerState> pointer_;
    std::optional<std::string> listen_failure_;
    bool ended_ = false;
    bool listened_ = false;
    int queries_ = 0;
};

class FakeEventSource : public EventSource {
  public:
    Result<std::unique_ptr<EventStream>> open() override;

    // ---- planning, in the order open() will take the attempts
    void refuse(std::string reason);
    // The stream of a successful attempt; the source hands it to the opener, the test keeps a
    // handle.
    std::shared_ptr<FakeEventStream> plan_stream();
    // Called (once per attempt) when open() finds no plan left; the attempt is then refused.
    void on_exhausted(std::function<void()> callback);

    int attempts() const;
    // From now on display_gone() answers true (the session's display went away).
    void lose_display();
    bool display_gone() override;

  private:
    struct Plan {
        std::optional<std::string> refusal;
        std::shared_ptr<FakeEventStream> stream;
    };
    mutable std::mutex mu_;
    std::deque<Plan> plans_;
    std::function<void()> exhausted_;
    int attempts_ = 0;
    bool display_gone_ = false;
};

}  // namespace gyrolune::platform
