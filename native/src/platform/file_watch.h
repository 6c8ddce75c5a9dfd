// Watching a file for changes made by anyone (this program included): a write that ended, a file
// put in its place (an editor's save by rename), its removal.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gyrolune::platform {

// Watching lasts as long as this handle; destroy it on the thread that asked.
class FileWatch {
  public:
    virtual ~FileWatch() = default;
};

class FileWatcher {
  public:
    virtual ~FileWatcher() = default;
    // Calls `changed` on the main thread after each change of the file at `path` (which need not
    // exist yet; its folder is watched for it). Several changes close together may come as one
    // call. Main thread.
    virtual std::unique_ptr<FileWatch> watch_file(const std::string& path,
                                                  std::function<void()> changed) = 0;
};

}  // namespace gyrolune::platform
