#include "gesture/stroke_dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace gyrolune::gesture {

bool StrokeChannel::send(StrokeEvent event) {
    {
        std::lock_guard lock(mu_);
        if (receiver_closed_) return false;
        queue_.push_back(std::move(event));
    }
    cv_.notify_one();
    return true;
}

std::optional<StrokeEvent> StrokeChannel::receive() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !queue_.empty() || sender_closed_; });
    if (queue_.empty()) return std::nullopt;
    StrokeEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
}

void StrokeChannel::close_sender() {
    {
        std::lock_guard lock(mu_);
        sender_closed_ = true;
    }
    cv_.notify_all();
}

void StrokeChannel::close_receiver() {
    std::lock_guard lock(mu_);
    receiver_closed_ = true;
    queue_.clear();
}

void stroke_worker(StrokeChannel& channel, const StrokeHandler& handler) {
    try {
        while (std::optional<StrokeEvent> event = channel.receive()) handler(*event);
    } catch (...) {
        // The handler met a broken invariant: this thread ends, the rest of the application goes
        // on.
    }
    channel.close_receiver();
}

StrokeDispatcher::StrokeDispatcher(StrokeHandler handler) : handler_(std::move(handler)) {
    try {
        worker_ = std::thread([this] { stroke_worker(channel_, handler_); });
    } catch (const std::system_error&) {
        std::fputs("failed to spawn thread\n", stderr);
        std::abort();
    }
}

bool StrokeDispatcher::send(StrokeEvent event) {
    return channel_.send(std::move(event));
}

StrokeDispatcher::~StrokeDispatcher() {
    channel_.close_sender();
    if (worker_.joinable()) worker_.join();
}

void print_error_line(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void spawn_detached(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::system_error&) {
        std::fputs("failed to spawn thread\n", stderr);
        std::abort();
    }
}

}  // namespace gyrolune::gesture
