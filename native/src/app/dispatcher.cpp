#include "app/dispatcher.h"

#include <memory>
#include <string>
#include <utility>

#include "json/parse.h"

namespace gyrolune::app {
namespace {

// The argument object of a call. The host always sends one; an empty text means no arguments.
Result<CommandArguments> parse_arguments(const platform::CommandCall& call) {
    if (call.arguments.empty()) return CommandArguments();
    if (call.arguments.size() > kMaxArgumentBytes) {
        return fail("invalid args for command `" + call.name + "`: arguments larger than " +
                    std::to_string(kMaxArgumentBytes) + " bytes");
    }
    auto parsed = json::parse(call.arguments, json::kMaxDepth);
    if (!parsed.ok()) {
        // No argument can be read from a text that is not JSON (or nests too deep): refuse the call
        // whatever its arguments, rather than run a handler on half a request.
        return fail("invalid args for command `" + call.name + "`: " + parsed.error());
    }
    return CommandArguments(std::move(parsed).value());
}

}  // namespace

bool dispatch_command(const CommandTable& table, AppHandle& app, platform::CommandCall& call) {
    const CommandTable::Command* command = table.find(call.name);
    if (command == nullptr) return false;

    auto arguments = parse_arguments(call);
    if (!arguments.ok()) {
        call.reply(fail(arguments.error()));
        return true;
    }
    CommandContext context{app, call.window};
    if (command->kind == CommandKind::later) {
        auto later = command->prepare_later(arguments.value(), command->name);
        if (!later.ok()) {
            call.reply(fail(later.error()));
            return true;
        }
        later.value()(context, LaterReply(app.host(), command->name, std::move(call.reply)));
        return true;
    }

    auto job = command->prepare(arguments.value(), command->name);
    if (!job.ok()) {
        call.reply(fail(job.error()));
        return true;
    }

    if (command->kind == CommandKind::sync) {
        call.reply(job.value()(context));
        return true;
    }

    platform::Host& host = app.host();
    app.platform.executor().spawn(
        [run = std::move(job).value(), context, reply = std::move(call.reply), &host]() mutable {
            auto result = std::make_shared<CommandResult>(run(context));
            host.run_on_main([reply = std::move(reply), result] { reply(std::move(*result)); });
        });
    return true;
}

platform::CommandHandler make_command_handler(const CommandTable& table, AppHandle& app) {
    return
        [&table, &app](platform::CommandCall& call) { return dispatch_command(table, app, call); };
}

}  // namespace gyrolune::app
