// The command dispatcher: the host's handler for every command call of the three windows.
#pragma once

#include <cstddef>

#include "app/commands_table.h"
#include "app/handle.h"
#include "platform/host.h"

namespace gyrolune::app {

// Longest argument text a call may bring: more than any settings value or stroke needs. A longer
// one is refused unread, since its parsed form takes up to sixty times its size in memory.
inline constexpr std::size_t kMaxArgumentBytes = 16u << 20;

// Answers `call` from `table` and reports whether its name is one of the table's commands; for any
// other name nothing is answered here and the host replies "Command {name} not found".
//
// The name must match exactly. Arguments longer than kMaxArgumentBytes refuse the call with
// "invalid args for command `{name}`: arguments larger than 16777216 bytes". The page arguments
// are read in handler order; the first missing or ill-typed one answers the call with its
// "invalid args" text and the handler does not run. A sync command runs here, on the main thread;
// an async one runs on the application's executor and its reply is handed back to the main
// thread; a later one starts here, on the main thread, and answers through its LaterReply when it
// is ready. Called on the main thread.
bool dispatch_command(const CommandTable& table, AppHandle& app, platform::CommandCall& call);

// The handler to install with Host::set_command_handler. `table` and `app` must outlive the host.
platform::CommandHandler make_command_handler(const CommandTable& table, AppHandle& app);

}  // namespace gyrolune::app
