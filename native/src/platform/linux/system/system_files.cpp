// Watching a file through GIO's file monitor (inotify): the monitor reports on the main context,
// where it is made.
#include <gio/gio.h>

#include <utility>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"

namespace gyrolune::platform::linux_system {
namespace {

// A change worth reading the file again for. A write in progress ("changed") is followed by
// "changes done" once the writer closes the file; attributes alone change nothing in it.
bool changes_content(GFileMonitorEvent event) {
    switch (event) {
        case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
        case G_FILE_MONITOR_EVENT_CREATED:
        case G_FILE_MONITOR_EVENT_DELETED:
        case G_FILE_MONITOR_EVENT_MOVED_IN:
        case G_FILE_MONITOR_EVENT_MOVED_OUT:
        case G_FILE_MONITOR_EVENT_RENAMED:
            return true;
        default:
            return false;
    }
}

class GioFileWatch : public FileWatch {
  public:
    GioFileWatch(GFileMonitor* monitor, std::function<void()> changed)
        : monitor_(monitor), changed_(std::move(changed)) {
        handler_ = g_signal_connect(monitor_.get(), "changed", G_CALLBACK(on_changed), this);
    }
    ~GioFileWatch() override {
        g_signal_handler_disconnect(monitor_.get(), handler_);
        g_file_monitor_cancel(monitor_.get());
    }
    GioFileWatch(const GioFileWatch&) = delete;
    GioFileWatch& operator=(const GioFileWatch&) = delete;

  private:
    static void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self) {
        if (changes_content(event)) static_cast<GioFileWatch*>(self)->changed_();
    }

    handle::Object<GFileMonitor> monitor_;
    std::function<void()> changed_;
    gulong handler_ = 0;
};

// A watch that never reports, for a file GIO cannot watch (a folder that is not there).
class NoWatch : public FileWatch {};

class GioFileWatcher : public FileWatcher {
  public:
    std::unique_ptr<FileWatch> watch_file(const std::string& path,
                                          std::function<void()> changed) override {
        const handle::Object<GFile> file(g_file_new_for_path(path.c_str()));
        // Moves reported as such: an editor's save by rename comes as one event for this name.
        GFileMonitor* monitor =
            g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
        if (!monitor) return std::make_unique<NoWatch>();
        return std::make_unique<GioFileWatch>(monitor, std::move(changed));
    }
};

}  // namespace

std::unique_ptr<FileWatcher> make_file_watcher() {
    return std::make_unique<GioFileWatcher>();
}

}  // namespace gyrolune::platform::linux_system
