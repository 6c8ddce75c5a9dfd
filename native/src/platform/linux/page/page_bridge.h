// The host bridge of one window: its own user-content manager (which tells the host which window
// is calling), the injected bridge script, the reply-capable message channel and event delivery.
//
// Calls are accepted only from documents of the page's own scheme; every other document gets a
// refusal and the core never sees the call. Of the framework's own operations the page may hide its
// own window and drag it, and only while the grant names them.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/page/bridge_message.h"

namespace gyrolune::platform::linux_host {

struct BridgeHooks {
    // A command; false when the name is not one of the application's.
    std::function<bool(CommandCall&)> command;
    // The page asks to hide its window / to start dragging it.
    std::function<void()> hide;
    std::function<void()> drag;
    // Hands a task to the main thread (a reply made on another thread goes through it).
    std::function<void(std::function<void()>)> to_main;
    std::function<bool()> on_main;
};

class PageBridge {
  public:
    PageBridge(std::string label, std::vector<std::string> grant, BridgeHooks hooks);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // The manager to build the view with; the bridge keeps its own reference.
    WebKitUserContentManager* manager() const { return manager_.get(); }
    // The view whose documents this bridge answers.
    void attach(WebKitWebView* view) { view_ = view; }
    const std::string& label() const { return label_; }

    // Delivers an event to the page's listeners; `payload_json` goes to the page as a value.
    void emit(std::string_view event, const std::string& payload_json);

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    void handle(JSCValue* message, WebKitScriptMessageReply* reply);

    std::string label_;
    std::vector<std::string> grant_;
    BridgeHooks hooks_;
    handle::Object<WebKitUserContentManager> manager_;
    WebKitWebView* view_ = nullptr;
};

}  // namespace gyrolune::platform::linux_host
