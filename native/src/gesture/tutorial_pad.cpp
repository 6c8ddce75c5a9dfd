#include "gesture/tutorial_pad.h"

#include "app/state.h"

namespace gyrolune::gesture {

void register_tutorial_pad_command(app::CommandTable& table) {
    table.add_sync(
        "tutorial_pad",
        [](const app::CommandContext& ctx, bool over) -> app::CommandResult {
            ctx.app.state.pointer_on_tutorial_pad.set(over);
            return app::null_reply();
        },
        app::bool_arg("pointerOver"));
}

}  // namespace gyrolune::gesture
