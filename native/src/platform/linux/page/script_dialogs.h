// The page's alert and confirm dialogs as the desktop's own message dialogs: above their window,
// in the page's language, without the page's address as a title.
#pragma once

#include <webkit2/webkit2.h>

namespace gyrolune::platform::linux_host {

// Title of every such dialog (its window's name on the desktop).
inline constexpr const char* kScriptDialogTitle = "请确认";

// Answers the view's alert and confirm calls with a message dialog; prompts and leave-page
// questions keep the web view's own.
void install_script_dialogs(WebKitWebView* view);

}  // namespace gyrolune::platform::linux_host
