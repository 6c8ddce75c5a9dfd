// The update transport of a build without the self-updater: every request is refused, so the
// program needs no libcurl.
#include "platform/updates.h"
#include "updates/updater_absent.h"

namespace gyrolune::platform {
namespace {

class AbsentTransport final : public UpdateTransport {
  public:
    Result<HttpReply> get(const HttpRequest&) override { return updates::updater_absent(); }
};

}  // namespace

std::unique_ptr<UpdateTransport> build_update_transport(const std::string&, TransportLimits) {
    return std::make_unique<AbsentTransport>();
}

}  // namespace gyrolune::platform
