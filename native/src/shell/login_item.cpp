// The text rules of the autostart entry: states and their names, the quoted command line, escaped
// values, reading the switch, and the app-log line of a change.
#include "shell/login_item.h"

#include "log/log.h"
#include "system/desktop_entry.h"

namespace gyrolune::login_item {
namespace {

// What the page is answered and what the log says for each state.
struct StateWords {
    std::string_view text;
    std::string_view name;
};

StateWords words_of(LoginItemState state) {
    switch (state) {
        case LoginItemState::On:
            return {"on", "On"};
        case LoginItemState::NeedsApproval:
            return {"needs-approval", "NeedsApproval"};
        case LoginItemState::Unsupported:
            return {"unsupported", "Unsupported"};
        case LoginItemState::Off:
            break;
    }
    return {"off", "Off"};
}

}  // namespace

std::string_view state_text(LoginItemState state) {
    return words_of(state).text;
}

std::string_view state_name(LoginItemState state) {
    return words_of(state).name;
}

std::string quote_exec_argument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        switch (c) {
            case '"':
            case '`':
            case '$':
            case '\\':
                out += '\\';
                out += c;
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string exec_line(std::string_view program) {
    if (program.find('%') == std::string_view::npos) return quote_exec_argument(program);
    return "/bin/sh -c " + quote_exec_argument("exec \"$0\"") + " " + quote_exec_argument(program);
}

std::optional<std::vector<std::string>> exec_arguments(std::string_view exec) {
    std::vector<std::string> args;
    std::string arg;
    bool in_arg = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                arg += exec[++i];
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                arg += exec[++i];
            } else {
                arg += c;
            }
        } else if (c == ' ') {
            if (in_arg) args.push_back(std::move(arg));
            arg.clear();
            in_arg = false;
            continue;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            arg += exec[++i];
        } else {
            arg += c;
        }
        in_arg = true;
    }
    if (quoted) return std::nullopt;
    if (in_arg) args.push_back(std::move(arg));
    return args;
}

std::string autostart_entry(std::string_view name, std::string_view program,
                            std::string_view icon) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + system::escape_entry_value(name) + "\n";
    text += "Comment=" + system::escape_entry_value(kEntryComment) + "\n";
    text += "Comment[zh_CN]=" + system::escape_entry_value(kEntryCommentZh) + "\n";
    if (!icon.empty()) text += "Icon=" + system::escape_entry_value(icon) + "\n";
    text += "Exec=" + system::escape_entry_value(exec_line(program)) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::optional<std::string> entry_program(std::string_view text) {
    std::optional<std::string> exec;
    system::for_each_entry_key(text, [&](std::string_view key, std::string_view value) {
        if (key == "Exec") exec = system::unescape_entry_value(value);
    });
    if (!exec) return std::nullopt;
    const auto args = exec_arguments(*exec);
    if (!args || args->empty()) return std::nullopt;
    const std::vector<std::string>& a = *args;
    if (a.size() == 4 && a[0] == "/bin/sh" && a[1] == "-c" && a[2] == "exec \"$0\"") return a[3];
    return a[0];
}

bool entry_enabled(std::string_view text) {
    bool hidden = false;
    bool switched_off = false;
    // A key written twice takes its last value, as the desktop's own reader has it.
    system::for_each_entry_key(text, [&](std::string_view key, std::string_view value) {
        if (key == "Hidden") {
            hidden = system::entry_true(value);
        } else if (key == "X-GNOME-Autostart-enabled") {
            switched_off = system::entry_false(value);
        }
    });
    return !hidden && !switched_off;
}

std::string set_log_line(bool enabled, const Result<LoginItemState>& outcome) {
    std::string line = "login item -> ";
    line += enabled ? "true" : "false";
    line += ": ";
    if (outcome.ok()) {
        line += "Ok(" + std::string(state_name(outcome.value())) + ")";
    } else {
        line += "Err(" + log::quoted(outcome.error()) + ")";
    }
    return line;
}

}  // namespace gyrolune::login_item
