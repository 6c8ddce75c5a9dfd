// Entry of the system-service integration tests: the rig's environment is in place before GLib,
// GTK or any service reads it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "system_rig.h"

int main(int argc, char** argv) {
    gyrolune::testing_rig::set_up_rig();
    testing::InitGoogleTest(&argc, argv);
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "system tests: no display (run them through tools/with-display)\n");
        return 1;
    }
    auto system = gyrolune::platform::build_system();
    gyrolune::testing_rig::rig().system = system.get();
    int result = RUN_ALL_TESTS();
    system.reset();
    gyrolune::testing_rig::tear_down_rig();
    return result;
}
