#include "platform/linux/main_queue.h"

namespace gyrolune::platform::linux_host {

MainQueue::MainQueue(GMainContext* context)
    : context_(context ? g_main_context_ref(context)
                       : g_main_context_ref(g_main_context_default())),
      main_thread_(std::this_thread::get_id()) {}

MainQueue::~MainQueue() {
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        tasks_.clear();
    }
    // A dispatch already scheduled finds the queue closed; its source holds no pointer to us once
    // removed below.
    while (g_main_context_find_source_by_user_data(context_, this)) {
        GSource* s = g_main_context_find_source_by_user_data(context_, this);
        g_source_destroy(s);
    }
    g_main_context_unref(context_);
}

void MainQueue::post(std::function<void()> task) {
    std::lock_guard lock(mu_);
    if (closed_) return;
    tasks_.push_back(std::move(task));
    if (scheduled_) return;
    scheduled_ = true;
    // One idle source drains the whole queue; tasks handed over while it runs wait for the next
    // one, so the loop's other work is not starved.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, &MainQueue::dispatch, this, nullptr);
    g_source_attach(source, context_);
    g_source_unref(source);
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
