// The command table: every page command by its exact name, whether it runs on the main thread
// (sync) or as a task off it (async), its page arguments in handler order and its handler.
//
// A subsystem adds its commands once at start, from its own registration function:
//
//   table.add_sync("set_login_item",
//                  [](const CommandContext& ctx, bool enabled) -> CommandResult { ... },
//                  bool_arg("enabled"));
//   table.add_async("check_update", [](const CommandContext& ctx) -> CommandResult { ... });
//   table.add_later("pick_path", [](const CommandContext& ctx, LaterReply reply) { ... });
//
// A sync or async handler receives the context, then one value per argument spec, in the order
// given; it answers the compact JSON text of its reply or its error text. A later handler runs on
// the main thread like a sync one but receives a LaterReply after the context and answers through
// it whenever it is ready (from a dialog's response, say), so the main loop keeps running in
// between. A command that is not in the table is answered by the host with
// "Command {name} not found".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/dispatcher_args.h"
#include "app/handle.h"
#include "platform/host.h"
#include "util/result.h"

namespace gyrolune::app {

// What every handler gets besides its page arguments.
struct CommandContext {
    AppHandle& app;
    std::string window;  // label of the calling window
};

// The compact JSON text of a reply, or the error text the page's call rejects with.
using CommandResult = Result<std::string>;

CommandResult null_reply();
CommandResult bool_reply(bool value);
CommandResult text_reply(std::string_view text);

enum class CommandKind { sync, async, later };

// The one answer of a later command. Copies share the answer: the first call answers the page, any
// further call is ignored. When the last copy goes away unanswered (a handler that lost its reply),
// the page is answered with "command `{name}` ended without an answer" on the main thread, so its
// call never hangs. Call it on the main thread.
class LaterReply {
  public:
    LaterReply(platform::Host& host, std::string command, platform::CommandReply reply);
    void operator()(CommandResult result) const;
    bool answered() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

class CommandTable {
  public:
    // One call with its arguments read, ready to run.
    using Job = std::function<CommandResult(const CommandContext&)>;
    using LaterJob = std::function<void(const CommandContext&, LaterReply)>;
    // Reads the arguments of one call in handler order; the first failing one answers the error.
    using Prepare = std::function<Result<Job>(const CommandArguments&, std::string_view command)>;
    using PrepareLater =
        std::function<Result<LaterJob>(const CommandArguments&, std::string_view command)>;

    struct Command {
        std::string name;
        CommandKind kind;
        Prepare prepare;             // sync and async commands
        PrepareLater prepare_later;  // later commands
    };

    template <class F, class... Specs>
    void add_sync(std::string name, F handler, Specs... args) {
        add(std::move(name), CommandKind::sync,
            make_prepare(std::move(handler), std::move(args)...));
    }

    template <class F, class... Specs>
    void add_async(std::string name, F handler, Specs... args) {
        add(std::move(name), CommandKind::async,
            make_prepare(std::move(handler), std::move(args)...));
    }

    template <class F, class... Specs>
    void add_later(std::string name, F handler, Specs... args) {
        add_later_command(std::move(name),
                          make_prepare_later(std::move(handler), std::move(args)...));
    }

    // Exact, byte-for-byte lookup; nullptr when the name is not a command.
    const Command* find(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    // A name added twice is a programming error and stops the process.
    void add(std::string name, CommandKind kind, Prepare prepare);
    void add_later_command(std::string name, PrepareLater prepare);
    void check_new_name(const std::string& name) const;

    // Reads one call's arguments in handler order; `bind` turns the handler and the values read
    // into the call's job.
    template <class JobT, class F, class Bind, class... Specs>
    static auto make_reader(F handler, Bind bind, Specs... specs) {
        return [handler = std::move(handler), bind, specs = std::make_tuple(std::move(specs)...)](
                   const CommandArguments& in, std::string_view command) -> Result<JobT> {
            std::tuple<std::optional<typename Specs::value_type>...> values;
            std::string error;
            if (!read_in_order(in, command, specs, values, error,
                               std::index_sequence_for<Specs...>{})) {
                return fail(std::move(error));
            }
            return JobT(bind(handler, std::move(values)));
        };
    }

    template <class F, class... Specs>
    static Prepare make_prepare(F handler, Specs... specs) {
        auto bind = [](const F& h, auto values) {
            return [h, values = std::move(values)](const CommandContext& ctx) {
                return std::apply([&](const auto&... v) { return h(ctx, *v...); }, values);
            };
        };
        return make_reader<Job>(std::move(handler), bind, std::move(specs)...);
    }

    template <class F, class... Specs>
    static PrepareLater make_prepare_later(F handler, Specs... specs) {
        auto bind = [](const F& h, auto values) {
            return [h, values = std::move(values)](const CommandContext& ctx, LaterReply reply) {
                std::apply([&](const auto&... v) { h(ctx, std::move(reply), *v...); }, values);
            };
        };
        return make_reader<LaterJob>(std::move(handler), bind, std::move(specs)...);
    }

    template <class SpecTuple, class ValueTuple, std::size_t... I>
    static bool read_in_order(const CommandArguments& in, std::string_view command,
                              const SpecTuple& specs, ValueTuple& values, std::string& error,
                              std::index_sequence<I...>) {
        (void)in, (void)command, (void)specs,
            (void)error;  // unused for a command without arguments
        // && stops at the first argument that fails.
        return (read_one(in, command, std::get<I>(specs), std::get<I>(values), error) && ...);
    }

    template <class Spec, class V>
    static bool read_one(const CommandArguments& in, std::string_view command, const Spec& spec,
                         std::optional<V>& out, std::string& error) {
        auto r = spec.extract(in, command);
        if (!r.ok()) {
            error = r.error();
            return false;
        }
        out.emplace(std::move(r).value());
        return true;
    }

    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace gyrolune::app
