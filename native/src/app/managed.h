// One managed record: a mutex around one value. The value is read or written only while the mutex
// is held; callers copy it out, replace it, or hold the lock for a short read-modify-write.
#pragma once

#include <mutex>
#include <utility>

namespace gyrolune::app {

template <class T>
class Managed {
  public:
    using value_type = T;

    explicit Managed(T initial) : value_(std::move(initial)) {}
    Managed(const Managed&) = delete;
    Managed& operator=(const Managed&) = delete;

    // The value while the lock is held; the lock ends with the handle.
    class Locked {
      public:
        explicit Locked(Managed& m) : lock_(m.mu_), value_(m.value_) {}
        T& operator*() { return value_; }
        T* operator->() { return &value_; }

      private:
        std::unique_lock<std::mutex> lock_;
        T& value_;
    };

    Locked lock() { return Locked(*this); }

    // A copy of the value, taken under the lock.
    T get() {
        std::lock_guard<std::mutex> g(mu_);
        return value_;
    }

    void set(T value) {
        std::lock_guard<std::mutex> g(mu_);
        value_ = std::move(value);
    }

    // Replaces the value and answers the previous one, in one locked step.
    T exchange(T value) {
        std::lock_guard<std::mutex> g(mu_);
        return std::exchange(value_, std::move(value));
    }

  private:
    std::mutex mu_;
    T value_;
};

}  // namespace gyrolune::app
