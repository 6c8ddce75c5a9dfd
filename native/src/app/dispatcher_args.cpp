#include "app/dispatcher_args.h"

#include "json/describe.h"

namespace gyrolune::app {

const json::Value* CommandArguments::find(std::string_view key) const {
    return value_.is_object() ? value_.find(key) : nullptr;
}

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view message) {
    std::string out = "invalid args `";
    out.append(key).append("` for command `").append(command).append("`: ").append(message);
    return out;
}

std::string missing_key_text(std::string_view command, std::string_view key) {
    std::string out = "command ";
    out.append(command).append(" missing required key ").append(key);
    return out;
}

Result<std::string> read_text(const json::Value& v) {
    if (!v.is_string()) return fail(json::invalid_type(v, "a string"));
    return v.as_string();
}

Result<bool> read_bool(const json::Value& v) {
    if (!v.is_bool()) return fail(json::invalid_type(v, "a boolean"));
    return v.as_bool();
}

}  // namespace gyrolune::app
