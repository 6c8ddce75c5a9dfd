#include "shell/command_line.h"

#include "platform/updates.h"

namespace gyrolune::shell {
namespace {

struct RequestOption {
    std::string_view option;
    LaunchRequest request;
};
constexpr std::array<RequestOption, 4> kRequestOptions = {{
    {"--toggle-dial", LaunchRequest::toggle_dial},
    {"--settings", LaunchRequest::settings},
    {"--tutorial", LaunchRequest::tutorial},
    {"--quit", LaunchRequest::quit},
}};

std::string refused_option(std::string_view option) {
    return "未知选项：" + std::string(option) + "\n用 gyrolune --help 查看可用的选项。\n";
}

CommandLine refused(std::string text) {
    CommandLine line;
    line.mode = CommandLine::Mode::refused;
    line.refusal = std::move(text);
    return line;
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    if (!args.empty() && args[0] == platform::kGuardArgument) {
        // The guard checks its own values.
        line.mode = CommandLine::Mode::guard_update;
        return line;
    }
    if (args.size() == 1 && args[0] == platform::kProbeArgument) {
        line.mode = CommandLine::Mode::probe_start;
        return line;
    }
    bool help = false;
    bool version = false;
    std::string_view request_option;
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        const RequestOption* found = nullptr;
        for (const RequestOption& o : kRequestOptions)
            if (arg == o.option) found = &o;
        // Every other argument is refused, the internal modes in any other place included: nothing
        // starts on a command line that was not understood.
        if (found == nullptr) return refused(refused_option(arg));
        if (!request_option.empty() && request_option != found->option) {
            return refused("一次只能用一个选项：" + std::string(request_option) + " 和 " +
                           std::string(found->option) + "\n");
        }
        request_option = found->option;
        line.request = found->request;
    }
    // Asking for help or the version only prints, whatever else the line holds.
    if (help) {
        line.mode = CommandLine::Mode::help;
    } else if (version) {
        line.mode = CommandLine::Mode::version;
    }
    if (line.mode != CommandLine::Mode::run) line.request = LaunchRequest::none;
    return line;
}

std::string_view request_name(LaunchRequest request) {
    for (std::size_t i = 0; i < kRequestOptions.size(); ++i)
        if (kRequestOptions[i].request == request) return kRequestNames[i];
    return {};
}

std::optional<LaunchRequest> request_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kRequestNames.size(); ++i)
        if (kRequestNames[i] == name) return kRequestOptions[i].request;
    return std::nullopt;
}

std::string usage_text() {
    return "用法：gyrolune [选项]\n"
           "\n"
           "GyroLune 是托盘里的环形启动器：召唤快捷键在指针处打开转盘。\n"
           "不带选项时启动 GyroLune；它已经在运行时，打开它的设置窗口。\n"
           "\n"
           "选项：\n"
           "  --toggle-dial  在指针处打开转盘，再执行一次就收起（和召唤快捷键一样）\n"
           "  --settings     打开设置窗口\n"
           "  --tutorial     打开教程\n"
           "  --quit         退出正在运行的 GyroLune\n"
           "  --version      显示版本号\n"
           "  -h, --help     显示这段帮助\n"
           "\n"
           "GyroLune 没有在运行时，--toggle-dial、--settings 和 --tutorial 会先启动它。\n"
           "在桌面环境的键盘快捷键设置里把一个键绑定到命令 gyrolune --toggle-dial，\n"
           "这个键就能召唤转盘。\n";
}

std::string version_text(std::string_view version) {
    return "GyroLune " + std::string(version) + "\n";
}

}  // namespace gyrolune::shell
