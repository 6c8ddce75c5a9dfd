// The process entry: builds GyroLune on the Linux platform with the embedded page and runs it until
// it exits (0 after an orderly quit, 101 when it cannot start).
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/context.h"
#include "app/page_assets.h"
#include "app/start.h"
#include "platform/application.h"

int main() {
    using namespace gyrolune;
    app::Startup startup;
    startup.build_context = [] { return app::check_context(app::embedded_manifest()); };
    startup.build_application = platform::build_application;
    startup.exit_process = [](int code) {
        std::fflush(nullptr);
        std::exit(code);
    };
    return app::run_gyrolune(std::move(startup));
}
