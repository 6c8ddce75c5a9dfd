// Work handed to the main thread from any thread, run in the order it was handed over.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

class MainQueue {
  public:
    // The calling thread is the main thread; `context` is its GLib context (the default one).
    explicit MainQueue(GMainContext* context = nullptr);
    ~MainQueue();

    // Never runs `task` on the caller's stack, not even on the main thread: it always waits for the
    // loop, after every task handed over before it.
    void post(std::function<void()> task);
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Runs what is queued now (used at shutdown).
    void run_pending();

  private:
    static gboolean dispatch(gpointer self);

    handle::MainContext context_;
    std::thread::id main_thread_;
    std::mutex mu_;
    std::deque<std::function<void()>> tasks_;
    bool scheduled_ = false;
    bool closed_ = false;
};

}  // namespace gyrolune::platform::linux_host
