// The stroke channel and its worker: the event-tap thread sends each StrokeEvent without waiting;
// the stroke worker thread hands them to the stroke handler one at a time, in the order sent.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "gesture/stroke_dispatch_event.h"

namespace gyrolune::gesture {

// Called by the stroke worker with each event; the next event waits until it returns.
using StrokeHandler = std::function<void(const StrokeEvent&)>;

// Unbounded, first in first out, one sender and one receiver.
class StrokeChannel {
  public:
    // Queues the event without waiting; false (and the event dropped) when the receiver is gone.
    bool send(StrokeEvent event);
    // The next event; waits for one. None once the sender has closed and every event was taken.
    std::optional<StrokeEvent> receive();
    void close_sender();
    void close_receiver();

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<StrokeEvent> queue_;
    bool sender_closed_ = false;
    bool receiver_closed_ = false;
};

// Body of the stroke worker thread: every event to the handler until the channel closes. When the
// handler throws, the worker stops and closes its end, so later sends fail.
void stroke_worker(StrokeChannel& channel, const StrokeHandler& handler);

// The sending end of the stroke channel, with the worker thread that drains it.
class StrokeDispatcher {
  public:
    // Creates the channel and starts the stroke worker with `handler`.
    explicit StrokeDispatcher(StrokeHandler handler);
    // Closes the sending end and waits for the worker to finish the events already sent.
    ~StrokeDispatcher();
    StrokeDispatcher(const StrokeDispatcher&) = delete;
    StrokeDispatcher& operator=(const StrokeDispatcher&) = delete;

    // False when the worker has stopped; the event is dropped.
    bool send(StrokeEvent event);

  private:
    StrokeChannel channel_;
    StrokeHandler handler_;
    std::thread worker_;
};

// Where a line of text goes: the app log, or standard error.
using LineSink = std::function<void(std::string_view)>;

// Writes the line and a line feed to standard error in one write.
void print_error_line(std::string_view line);

// Starts a detached thread; a thread that cannot be started stops the process with "failed to
// spawn thread".
void spawn_detached(std::function<void()> body);

}  // namespace gyrolune::gesture
