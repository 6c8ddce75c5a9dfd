#include "platform/fake/fake_event_source.h"

namespace gyrolune::platform {
namespace {

// The stream handed to the opener, sharing the scripted one with the test.
class SharedStream : public EventStream {
  public:
    explicit SharedStream(std::shared_ptr<FakeEventStream> s) : s_(std::move(s)) {}
    Status listen() override { return s_->listen(); }
    InputEvent next() override { return s_->next(); }
    std::optional<PointerState> pointer() override { return s_->pointer(); }
    void interrupt() override { s_->interrupt(); }

  private:
    std::shared_ptr<FakeEventStream> s_;
};

}  // namespace

Status FakeEventStream::listen() {
    std::lock_guard lock(mu_);
    listened_ = true;
    if (listen_failure_) return fail(*listen_failure_);
    return ok_status();
}

InputEvent FakeEventStream::next() {
    for (;;) {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return !queue_.empty() || ended_; });
        if (queue_.empty()) return InputEvent{InputEvent::Type::ended};
        Item item = std::move(queue_.front());
        queue_.pop_front();
        cv_.notify_all();
        if (item.action) {
            lock.unlock();
            item.action();
            continue;
        }
        if (item.pointer) pointer_ = item.pointer;
        return item.event;
    }
}

std::optional<PointerState> FakeEventStream::pointer() {
    std::lock_guard lock(mu_);
    ++queries_;
    return pointer_;
}

void FakeEventStream::interrupt() {
    std::lock_guard lock(mu_);
    ended_ = true;
    queue_.clear();
    cv_.notify_all();
}

void FakeEventStream::push(InputEvent event, std::optional<PointerState> pointer) {
    std::lock_guard lock(mu_);
    queue_.push_back(Item{event, pointer, {}});
    cv_.notify_all();
}

void FakeEventStream::push_key(bool pressed, PointerState pointer, unsigned key) {
    InputEvent e;
    e.type = pressed ? InputEvent::Type::key_press : InputEvent::Type::key_release;
    e.key = key;
    e.modifier_key = true;
    push(e, pointer);
}

void FakeEventStream::push_motion(PointerState pointer, double dx, double dy) {
    InputEvent e;
    e.type = InputEvent::Type::motion;
    e.dx = dx;
    e.dy = dy;
    push(e, pointer);
}

void FakeEventStream::then(std::function<void()> action) {
    std::lock_guard lock(mu_);
    queue_.push_back(Item{InputEvent{}, std::nullopt, std::move(action)});
    cv_.notify_all();
}

void FakeEventStream::end() {
    std::lock_guard lock(mu_);
    ended_ = true;
    cv_.notify_all();
}

void FakeEventStream::fail_listen(std::string reason) {
    std::lock_guard lock(mu_);
    listen_failure_ = std::move(reason);
}

int FakeEventStream::pointer_queries() const {
    std::lock_guard lock(mu_);
    return queries_;
}

bool FakeEventStream::listened() const {
    std::lock_guard lock(mu_);
    return listened_;
}

void FakeEventSource::lose_display() {
    std::lock_guard lock(mu_);
    display_gone_ = true;
}

bool FakeEventSource::display_gone() {
    std::lock_guard lock(mu_);
    return display_gone_;
}

Result<std::unique_ptr<EventStream>> FakeEventSource::open() {
    std::function<void()> exhausted;
    {
        std::lock_guard lock(mu_);
        ++attempts_;
        if (!plans_.empty()) {
            Plan plan = std::move(plans_.front());
            plans_.pop_front();
            if (plan.refusal) return fail(*plan.refusal);
            return std::unique_ptr<EventStream>(std::make_unique<SharedStream>(plan.stream));
        }
        exhausted = exhausted_;
    }
    if (exhausted) exhausted();
    return fail("no more planned attempts");
}

void FakeEventSource::refuse(std::string reason) {
    std::lock_guard lock(mu_);
    plans_.push_back(Plan{std::move(reason), nullptr});
}

std::shared_ptr<FakeEventStream> FakeEventSource::plan_stream() {
    auto stream = std::make_shared<FakeEventStream>();
    std::lock_guard lock(mu_);
    plans_.push_back(Plan{std::nullopt, stream});
    return stream;
}

void FakeEventSource::on_exhausted(std::function<void()> callback) {
    std::lock_guard lock(mu_);
    exhausted_ = std::move(callback);
}

int FakeEventSource::attempts() const {
    std::lock_guard lock(mu_);
    return attempts_;
}

}  // namespace gyrolune::platform
