#include "system_rig.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../support/temp_dir.h"

extern char** environ;

namespace gyrolune::testing_rig {
namespace fs = std::filesystem;

Rig& rig() {
    static Rig r;
    return r;
}

void write_file(const std::string& path, const std::string& text, bool executable) {
    testing::TempDir::write(path, text);
    if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

namespace {

std::optional<testing::TempDir>& fixture_folder() {
    static std::optional<testing::TempDir> folder;
    return folder;
}

std::string entry(const std::string& name, const std::string& exec, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

}  // namespace

void set_up_rig() {
    Rig& r = rig();
    r.root = fixture_folder().emplace("system").root().string();
    r.bin = r.root + "/bin";
    r.records = r.root + "/records";
    r.data_home = r.root + "/data";
    r.data_dir = r.root + "/sysdata";
    r.config_home = r.root + "/config";
    fs::create_directories(r.records);

    // Each run writes its arguments, NUL-terminated, to a file of its own (renamed into place
    // whole).
    write_file(r.bin + "/record",
               "#!/bin/sh\n"
               "f=\"" +
                   r.records +
                   "/$(date +%s%N)-$$\"\n"
                   "printf '%s\\0' \"$@\" > \"$f.tmp\" && mv \"$f.tmp\" \"$f.rec\"\n",
               true);
    write_file(r.bin + "/x-terminal-emulator",
               "#!/bin/sh\nexec \"" + r.bin + "/record\" terminal \"$@\"\n", true);
    // The Shortcuts tool's stand-in; GYROLUNE_FAKE_SHORTCUTS picks how "list" behaves.
    write_file(r.bin + "/shortcuts",
               "#!/bin/sh\n"
               "case \"$1\" in\n"
               "list)\n"
               "  case \"$GYROLUNE_FAKE_SHORTCUTS\" in\n"
               "  fail) echo ' no permission ' >&2; exit 1 ;;\n"
               "  silent) exit 4 ;;\n"
               "  hang) sleep 60; exit 0 ;;\n"
               "  flood) head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | "
               "tr '\\0' o; exit 0 ;;\n"
               "  esac\n"
               "  printf '  first\\r\\n\\nthird  \\n' ;;\n"
               "run)\n"
               "  case \"$2\" in\n"
               "  fail) printf 'bad\\nthing\\033[0m\\n' >&2; exit 2 ;;\n"
               "  hang) sleep 60 ;;\n"
               "  *) read line; exit 0 ;;\n"  // standard input must be /dev/null: read ends at once
               "  esac ;;\n"
               "*) exit 64 ;;\n"
               "esac\n",
               true);

    std::string apps = r.data_home + "/applications";
    write_file(
        apps + "/gyrolune-url.desktop",
        entry("Recorder for links", r.bin + "/record url %u",
              "MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n"));
    write_file(apps + "/gyrolune-file.desktop",
               entry("Recorder for files", r.bin + "/record file %f",
                     "MimeType=text/plain;inode/directory;\n"));
    write_file(apps + "/gyrolune-player.desktop",
               entry("Player", r.bin + "/record music %U", "MimeType=audio/mpeg;\n"));
    write_file(apps + "/gyrolune-app.desktop", entry("Launched app", r.bin + "/record app"));
    write_file(apps + "/org.example.Probe.desktop", entry("Probe", r.bin + "/record probe"));
    write_file(apps + "/probe-two.desktop",
               entry("Probe two", r.bin + "/record two", "StartupWMClass=XProbeTwo\n"));
    write_file(apps + "/shadowed.desktop", entry("Shadow (user)", "true"));
    write_file(apps + "/removed.desktop", entry("Removed", "true", "Hidden=true\n"));
    write_file(r.data_dir + "/applications/shadowed.desktop", entry("Shadow (system)", "true"));
    write_file(r.data_dir + "/applications/removed.desktop", entry("Removed (system)", "true"));
    write_file(r.data_dir + "/applications/localised.desktop",
               entry("Files", "true", "Name[zh_CN]=文件\nName[de]=Dateien\n"));
    write_file(r.data_dir + "/applications/invisible.desktop",
               entry("Invisible", "true", "NoDisplay=true\n"));
    write_file(r.config_home + "/mimeapps.list",
               "[Default Applications]\n"
               "x-scheme-handler/https=gyrolune-url.desktop\n"
               "x-scheme-handler/http=gyrolune-url.desktop\n"
               "x-scheme-handler/mailto=gyrolune-url.desktop\n"
               "text/plain=gyrolune-file.desktop\n"
               "inode/directory=gyrolune-file.desktop\n"
               "audio/mpeg=gyrolune-player.desktop\n");

    ::setenv("XDG_DATA_HOME", r.data_home.c_str(), 1);
    // The system's shared MIME database stays visible, so files and folders get their types.
    ::setenv("XDG_DATA_DIRS", (r.data_dir + ":/usr/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", r.config_home.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (r.root + "/sysconfig").c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "GyroLuneTest", 1);
    ::setenv("LANGUAGE", "zh_CN", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::string path = r.bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("GYROLUNE_FAKE_SHORTCUTS");
}

void tear_down_rig() {
    fixture_folder().reset();
}

std::vector<std::vector<std::string>> recorded_runs() {
    std::vector<std::string> files;
    for (const std::string& name : testing::TempDir::entries(rig().records))
        if (name.ends_with(".rec")) files.push_back(rig().records + "/" + name);
    std::vector<std::vector<std::string>> runs;
    for (const auto& f : files) {
        const std::string data = testing::TempDir::read(f);
        std::vector<std::string> args;
        std::size_t start = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\0') {
                args.push_back(data.substr(start, i - start));
                start = i + 1;
            }
        }
        runs.push_back(args);
    }
    return runs;
}

void clear_records() {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(rig().records, ec)) fs::remove(e.path(), ec);
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

pid_t spawn(const std::vector<std::string>& argv, int in_fd, int out_fd, char** env,
            bool quiet = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (in_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

std::optional<std::string> capture(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    // Untranslated output, and no noise while a server is still starting.
    std::vector<std::string> env_text{"LC_ALL=C"};
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (!v.starts_with("LANGUAGE=") && !v.starts_with("LC_ALL=")) env_text.emplace_back(v);
    }
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = spawn(argv, -1, fds[1], env.data(), true);
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (pid < 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env_extra) {
    int out[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
    std::vector<std::string> env_text(env_extra);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_ = spawn(argv, in[0], out[1], env.data());
    ::close(out[1]);
    ::close(in[0]);
    out_ = out[0];
    in_ = in[1];
}

Child::~Child() {
    stop();
}

void Child::stop() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    if (pid_ > 0) {
        if (!wait_for([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; },
                      std::chrono::seconds(2))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
}

std::optional<std::string> Child::next_line(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (auto lf = buffer_.find('\n'); lf != std::string::npos) {
            std::string line = buffer_.substr(0, lf);
            buffer_.erase(0, lf + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

bool Child::wait_line(const std::string& line, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        auto got = next_line(left);
        if (!got) return false;
        if (*got == line) return true;
    }
}

std::vector<std::string> Child::lines_until_quiet(std::chrono::milliseconds quiet) {
    std::vector<std::string> lines;
    while (auto line = next_line(quiet)) lines.push_back(*line);
    return lines;
}

}  // namespace gyrolune::testing_rig
