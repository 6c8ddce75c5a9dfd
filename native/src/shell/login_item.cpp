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

std::string autostart_entry(std::string_view name, std::string_view program) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + system::escape_entry_value(name) + "\n";
    text += "Exec=" + system::escape_entry_value(exec_line(program)) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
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
