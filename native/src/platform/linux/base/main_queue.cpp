#include "platform/linux/base/main_queue.h"

namespace gyrolune::platform::linux_host {

MainQueue::MainQueue(GMainContext* context)
    : context_(g_main_context_ref(context ? context : g_main_context_default())),
      main_thread_(std::this_thread::get_id()) {}

MainQueue::~MainQueue() {
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        tasks_.clear();
    }
    // A dispatch already scheduled finds the queue closed; its source holds no pointer to us once
    // removed below.
    while (GSource* s = g_main_context_find_source_by_user_data(context_.get(), this))
        g_source_destroy(s);
}

void MainQueue::post(std::function<void()> task) {
    std::lock_guard lock(mu_);
    if (closed_) return;
    tasks_.push_back(std::move(task));
    if (scheduled_) return;
    scheduled_ = true;
    // One idle source drains the whole queue; tasks handed over while it runs wait for the next
    // one, so the loop's other work is not starved.
    const handle::Source source(g_idle_source_new());
    g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
    g_source_set_callback(source.get(), &MainQueue::dispatch, this, nullptr);
    // The context holds the source from here; ours goes at the end of the scope.
    g_source_attach(source.get(), context_.get());
}

gboolean MainQueue::dispatch(gpointer self) {
    static_cast<MainQueue*>(self)->run_pending();
    return G_SOURCE_REMOVE;
}

void MainQueue::run_pending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mu_);
        batch.swap(tasks_);
        scheduled_ = false;
    }
    for (auto& task : batch) task();
}

}  // namespace gyrolune::platform::linux_host
