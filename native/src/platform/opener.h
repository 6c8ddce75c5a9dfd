// Opening URLs, files, folders and applications with the desktop's default handlers.
// Every call answers the outcome text "ok" or the error text shown to the user (system/texts.h).
#pragma once

#include <optional>
#include <string>

#include "util/result.h"

namespace gyrolune::platform {

class Opener {
  public:
    virtual ~Opener() = default;

    // Opens a URL with the handler of its scheme. "网址不对：{url}" when the text is no URL,
    // "打不开：{url}" when nothing could open it.
    virtual Result<std::string> open_url(const std::string& url) = 0;

    // Opens a file or folder with its default handler. A path naming an application entry
    // (ending in kAppEntrySuffix, see apps.h) launches that application, but only when the entry
    // lies inside the application folders; any other entry is refused. Failure: "打不开：{path}".
    virtual Result<std::string> open_path(const std::string& path) = 0;

    // Starts one of the built-in applications by its well-known identifier ("com.apple.Music",
    // "com.apple.Notes", "com.apple.Terminal"; any other text is taken as a desktop id).
    // "这台电脑上没有「{display_name}」" when there is no such application,
    // "打不开：{display_name}" when it would not start.
    virtual Result<std::string> open_bundle(const std::string& bundle_id,
                                            const std::string& display_name) = 0;

    // The application entry of the default web browser (a path ending in kAppEntrySuffix), if any.
    virtual std::optional<std::string> default_browser_path() = 0;
};

}  // namespace gyrolune::platform
