#include "app/commands_table.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "json/write.h"

namespace gyrolune::app {

CommandResult null_reply() {
    return std::string("null");
}

CommandResult bool_reply(bool value) {
    return std::string(value ? "true" : "false");
}

CommandResult text_reply(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

const CommandTable::Command* CommandTable::find(std::string_view name) const {
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    out.reserve(commands_.size());
    for (const auto& [name, command] : commands_) out.push_back(name);
    return out;
}

struct LaterReply::Shared {
    Shared(platform::Host& h, std::string name, platform::CommandReply r)
        : host(h), command(std::move(name)), reply(std::move(r)) {}
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    platform::Host& host;
    std::string command;
    platform::CommandReply reply;
    bool answered = false;

    ~Shared() {
        if (answered || !reply) return;
        // Always deferred: the last copy may go away inside a host callback or off the main thread.
        host.run_on_main([reply = std::move(reply), command = std::move(command)] {
            reply(fail("command `" + command + "` ended without an answer"));
        });
    }
};

LaterReply::LaterReply(platform::Host& host, std::string command, platform::CommandReply reply)
    : shared_(std::make_shared<Shared>(host, std::move(command), std::move(reply))) {}

void LaterReply::operator()(CommandResult result) const {
    if (shared_->answered) return;
    shared_->answered = true;
    platform::CommandReply reply = std::move(shared_->reply);
    if (reply) reply(std::move(result));
}

bool LaterReply::answered() const {
    return shared_->answered;
}

void CommandTable::check_new_name(const std::string& name) const {
    if (name.empty() || commands_.count(name) != 0) {
        std::fprintf(stderr, "GyroLune: command `%s` is registered twice\n", name.c_str());
        std::abort();
    }
}

void CommandTable::add(std::string name, CommandKind kind, Prepare prepare) {
    check_new_name(name);
    Command command{name, kind, std::move(prepare), {}};
    commands_.emplace(std::move(name), std::move(command));
}

void CommandTable::add_later_command(std::string name, PrepareLater prepare) {
    check_new_name(name);
    Command command{name, CommandKind::later, {}, std::move(prepare)};
    commands_.emplace(std::move(name), std::move(command));
}

}  // namespace gyrolune::app
