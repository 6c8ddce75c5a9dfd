// A call to a desktop portal that answers through a Request object. The helper:
// - subscribes to the Request's Response before the call, at the path the handle token makes, and
//   follows the path the call returns when it differs (an older portal's own naming);
// - checks the type of the call's reply and of the Response before reading either: a Response of
//   another signature is refused and logged, and the request goes on waiting;
// - gives each request a deadline, after which the request is closed (Request.Close) and `done`
//   is told that no answer came;
// - sends Request.Close on cancel().
// Every callback runs in the thread-default main context of the thread that made the call (the
// main loop's, or a worker's private one): no thread waits for another's loop. The app id is
// registered with the portal first (portal_registry.h).
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// How a request ended.
struct RequestAnswer {
    enum class Outcome {
        answered,  // a Response came: `code` (0 done, 1 cancelled by the user, 2 failed), `results`
        failed,    // the call itself failed (refused, unknown method, the portal went): `error`
        timed_out,  // nothing came by the deadline; the request was closed
    };
    Outcome outcome = Outcome::failed;
    guint32 code = 2;
    handle::Variant results;  // a{sv}, for an answer
    std::string error;
    // The call failed because no portal, or no such portal interface, is there.
    bool absent = false;

    bool done() const { return outcome == Outcome::answered && code == 0; }
    // The ending in the log's words ("answer 1: cancelled", "no answer in 20 s", the call's error).
    std::string words() const;
};

using ResponseHandler = std::function<void(RequestAnswer&)>;

// The method and its arguments: `arguments` (floating values) come before the options, to which
// the helper adds "handle_token".
struct RequestCall {
    const char* interface = nullptr;
    const char* method = nullptr;
    std::vector<GVariant*> arguments;
    std::vector<std::pair<const char*, GVariant*>> options;
    // From the call to the Response.
    std::chrono::milliseconds deadline = std::chrono::seconds(25);
    // For the call's own reply (the Request's path), within the deadline.
    std::chrono::milliseconds call_limit = std::chrono::seconds(25);
};

// A request under way. Letting it go leaves the request running; cancel() ends it.
class PortalRequest {
  public:
    struct Pending;
    PortalRequest() = default;
    explicit PortalRequest(std::weak_ptr<Pending> pending) : pending_(std::move(pending)) {}

    // Sends Request.Close (or drops the call not yet answered); `done` is not called. In the
    // thread that made the call; nothing once the request ended.
    void cancel();
    // Not yet answered, failed or timed out.
    bool pending() const;

  private:
    std::weak_ptr<Pending> pending_;
};

// Makes `call` on the portal at `bus` and hands its ending to `done`, exactly once (unless
// cancelled).
PortalRequest call_with_request(GDBusConnection* bus, RequestCall call, ResponseHandler done);

// A fresh token for a handle ("gyrolune_<pid>_1", ...), unique in this process.
std::string next_token();

// Whether `value` is of the type `type` names; a null value is not. Logs what was refused, under
// `what`, when it is not.
bool is_typed(GVariant* value, const char* type, const std::string& what);

}  // namespace gyrolune::platform::linux_portal
