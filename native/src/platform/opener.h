// Opening URLs, files, folders and applications with the desktop's default handlers.
// Every call answers the outcome text "ok" or the error text shown to the user (system/texts.h).
#pragma once

#include <string>

#include "util/result.h"

namespace gyrolune::platform {

// The applications the built-in actions start, whichever program plays each part on this desktop.
enum class BuiltinApp { music, notes, terminal, browser };

class Opener {
  public:
    virtual ~Opener() = default;

    // Opens a URL with the handler of its scheme. "网址不对：{url}" when the text is no URL,
    // "打不开：{url}（没有能打开 {scheme}: 链接的应用）" when the desktop has no handler for it,
    // "打不开：{url}" when the handler would not start.
    virtual Result<std::string> open_url(const std::string& url) = 0;

    // Opens a file or folder with its default handler. A path naming an application entry
    // (ending in kAppEntrySuffix, see apps.h) launches that application, but only when the entry
    // lies inside the application folders; any other entry is refused. Failure: "打不开：{path}",
    // with the reason in parentheses where it is known (not there, no handler for a folder or for
    // that kind of file; for an entry, what it lacks, with the entry's name in place of the path).
    virtual Result<std::string> open_path(const std::string& path) = 0;

    // Starts one of the built-in applications with the desktop's handler for it.
    // "这台电脑上没有「{display_name}」" when the desktop has none, "打不开：{display_name}" when
    // it would not start; the browser, opened as its application entry, fails as open_path does.
    virtual Result<std::string> open_builtin(BuiltinApp app, const std::string& display_name) = 0;
};

}  // namespace gyrolune::platform
