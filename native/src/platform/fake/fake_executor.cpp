#include "platform/fake/fake_executor.h"

namespace gyrolune::platform {

FakeExecutor::FakeExecutor(Mode mode) : mode_(mode) {}

FakeExecutor::~FakeExecutor() {
    join_all();
}

void FakeExecutor::spawn(std::function<void()> task) {
    std::lock_guard lock(mu_);
    ++spawned_;
    if (mode_ == Mode::threaded)
        threads_.emplace_back(std::move(task));
    else
        queue_.push_back(std::move(task));
}

void FakeExecutor::set_mode(Mode mode) {
    std::lock_guard lock(mu_);
    mode_ = mode;
}

bool FakeExecutor::run_one() {
    std::function<void()> task;
    {
        std::lock_guard lock(mu_);
        if (queue_.empty()) return false;
        task = std::move(queue_.front());
        queue_.pop_front();
    }
    // On a thread of its own, so that work a task does without handing it to the main thread
    // shows up as done off the main thread.
    std::thread(std::move(task)).join();
    return true;
}

int FakeExecutor::run_pending() {
    int ran = 0;
    while (run_one()) ++ran;
    return ran;
}

std::size_t FakeExecutor::pending() const {
    std::lock_guard lock(mu_);
    return queue_.size();
}

int FakeExecutor::spawned() const {
    std::lock_guard lock(mu_);
    return spawned_;
}

void FakeExecutor::join_all() {
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mu_);
            threads.swap(threads_);
        }
        if (threads.empty()) return;
        for (auto& t : threads) t.join();
    }
}

}  // namespace gyrolune::platform
