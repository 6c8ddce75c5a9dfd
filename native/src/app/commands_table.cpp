#include "app/commands_table.h"

#include <cstdio>
#include <cstdlib>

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

void CommandTable::add(std::string name, CommandKind kind, Prepare prepare) {
    if (name.empty() || commands_.count(name) != 0) {
        std::fprintf(stderr, "GyroLune: command `%s` is registered twice\n", name.c_str());
        std::abort();
    }
    Command command{name, kind, std::move(prepare)};
    commands_.emplace(std::move(name), std::move(command));
}

}  // namespace gyrolune::app
