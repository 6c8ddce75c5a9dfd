#include "system/shortcuts.h"

#include <cstdio>

#include "system/texts.h"
#include "text/utf8.h"

namespace gyrolune::system {
namespace {

std::string seconds(std::chrono::milliseconds limit) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(limit.count()) / 1000.0);
    return buffer;
}

// The tool's trimmed standard error (may be empty).
std::string error_output(const platform::ToolOutcome& run) {
    return std::string(utf8::trim(utf8::lossy(run.err)));
}

// For the user: the standard error, else what became of the process.
std::string user_reason(const platform::ToolOutcome& run) {
    std::string err = error_output(run);
    if (!err.empty()) return err;
    if (run.state == platform::ToolOutcome::State::signalled)
        return text::cannot_list_shortcuts("shortcuts 被信号 " + std::to_string(run.code) +
                                           " 终止");
    return text::cannot_list_shortcuts("shortcuts 退出码 " + std::to_string(run.code));
}

// For the app log.
std::string log_reason(const platform::ToolOutcome& run) {
    std::string err = error_output(run);
    if (!err.empty()) return err;
    if (run.state == platform::ToolOutcome::State::signalled)
        return "killed by signal " + std::to_string(run.code);
    return "exit status " + std::to_string(run.code);
}

}  // namespace

std::vector<std::string> parse_shortcut_list(std::string_view output) {
    std::string text = utf8::lossy(output);
    std::vector<std::string> names;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = utf8::trim_end(line);
        if (!line.empty()) names.emplace_back(line);
    }
    return names;
}

Result<std::vector<std::string>> list_shortcuts(platform::ToolRunner& tools,
                                                std::chrono::milliseconds limit) {
    auto run = tools.run({std::string(kShortcutsTool), "list"}, limit);
    using State = platform::ToolOutcome::State;
    switch (run.state) {
        case State::not_started:
            return fail(text::cannot_list_shortcuts(run.start_error));
        case State::timed_out:
            return fail(
                text::cannot_list_shortcuts("shortcuts 超过 " + seconds(limit) + " 秒没有结束"));
        case State::signalled:
            return fail(user_reason(run));
        case State::exited:
            if (run.code != 0) return fail(user_reason(run));
            return parse_shortcut_list(run.out);
    }
    return fail(text::cannot_list_shortcuts("?"));
}

std::string run_named_shortcut(platform::ToolRunner& tools, const std::string& name,
                               std::chrono::milliseconds limit) {
    auto run = tools.run({std::string(kShortcutsTool), "run", name}, limit);
    using State = platform::ToolOutcome::State;
    std::string reason;
    switch (run.state) {
        case State::not_started:
            reason = run.start_error;
            break;
        case State::timed_out:
            reason = "timed out after " + seconds(limit) + " s";
            break;
        case State::signalled:
            reason = log_reason(run);
            break;
        case State::exited:
            if (run.code == 0) return "shortcut done: " + utf8::escape_control(name);
            reason = log_reason(run);
            break;
    }
    return "shortcut FAILED: " + utf8::escape_control(name) + ": " + utf8::escape_control(reason);
}

}  // namespace gyrolune::system
