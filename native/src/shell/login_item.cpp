// The text rules of the autostart entry: states and their names, the quoted command line, escaped
// values, reading the switch, and the app-log line of a change.
#include "shell/login_item.h"

#include <cstdio>

namespace gyrolune::login_item {
namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A text as the log writes it inside double quotes: \" and \\, and control characters escaped.
std::string quoted_for_log(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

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

std::string escape_entry_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case ' ':
                out += i == 0 ? "\\s" : " ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string autostart_entry(std::string_view name, std::string_view program) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + escape_entry_value(name) + "\n";
    text += "Exec=" + escape_entry_value(exec_line(program)) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool entry_enabled(std::string_view text) {
    bool in_entry = false;
    bool hidden = false;
    bool switched_off = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim_blanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_entry = line == "[Desktop Entry]";
            continue;
        }
        if (!in_entry) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim_blanks(line.substr(0, eq));
        const std::string_view value = trim_blanks(line.substr(eq + 1));
        // A key written twice takes its last value, and booleans may be written 1 and 0, as the
        // desktop's own reader has it.
        if (key == "Hidden") {
            hidden = value == "true" || value == "1";
        } else if (key == "X-GNOME-Autostart-enabled") {
            switched_off = value == "false" || value == "0";
        }
    }
    return !hidden && !switched_off;
}

std::string set_log_line(bool enabled, const Result<LoginItemState>& outcome) {
    std::string line = "login item -> ";
    line += enabled ? "true" : "false";
    line += ": ";
    if (outcome.ok()) {
        line += "Ok(" + std::string(state_name(outcome.value())) + ")";
    } else {
        line += "Err(" + quoted_for_log(outcome.error()) + ")";
    }
    return line;
}

}  // namespace gyrolune::login_item
