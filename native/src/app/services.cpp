#include "app/services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/session.h"
#include "platform/system.h"

namespace gyrolune::app {
namespace {

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: %s used before process start set it up\n", what);
    std::abort();
}

}  // namespace

platform::System& Services::system_services() const {
    if (system == nullptr) missing("the system services were");
    return *system;
}

platform::Session& Services::desktop_session() const {
    if (session == nullptr) missing("the desktop session was");
    return *session;
}

platform::FrontApp& Services::front_app() const {
    return system_services().front_app();
}

}  // namespace gyrolune::app
