#include "log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "text/utf8.h"

namespace gyrolune::gesture {
namespace {

constexpr const char* kFolder = "gyrolune";
constexpr const char* kFileName = "gyrolune-gesture.log";
// How many bytes of a message make one entry: what outside programs and files put into a message
// (a portal's description of a key, a file's text) cannot grow the log without bound. A longer
// message is cut there, at a character's start, and ends in "… (N bytes more)".
constexpr std::size_t kEntryBytes = 2048;

// An absolute path from the environment, or nothing.
std::optional<std::string> env_dir(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || v[0] != '/') return std::nullopt;
    std::string s(v);
    if (!utf8::is_valid(s)) return std::nullopt;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string parent_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// mkdir -p with 0700 for every folder created, as the base-directory convention asks.
void make_folders(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return;
    if (dir.size() > 1) make_folders(parent_of(dir));
    ::mkdir(dir.c_str(), 0700);
}

void write_all(int fd, const std::string& bytes) {
    // One write: with O_APPEND the kernel places the whole entry at the end of the file at once.
    // Only an interrupted or short write (a full disk) is continued.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (n == 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::optional<std::string> log_path() {
    // Without a home folder there is no log, even when XDG_STATE_HOME names one.
    const auto home = env_dir("HOME");
    if (!home) return std::nullopt;
    std::string state = env_dir("XDG_STATE_HOME")
                            .value_or((*home == "/" ? std::string() : *home) + "/.local/state");
    if (state == "/") state.clear();
    return state + "/" + kFolder + "/" + kFileName;
}

std::string rotated_log_path(const std::string& log_path) {
    return log_path + ".1";
}

void log_line(std::string_view message) {
    std::string entry;
    if (message.size() > kEntryBytes) {
        std::size_t cut = kEntryBytes;
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
        entry.append(message.substr(0, cut));
        entry += "… (" + std::to_string(message.size() - cut) + " bytes more)";
    } else {
        entry.append(message);
    }
    entry.push_back('\n');

    if (std::getenv("GYROLUNE_DEBUG_RUN") != nullptr) write_all(STDERR_FILENO, entry);

    const auto path = log_path();
    if (!path) return;
    int fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT) {
        make_folders(parent_of(*path));
        fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd < 0) return;
    write_all(fd, entry);
    ::close(fd);
}

void rotate_log_if_large() {
    const auto path = log_path();
    if (!path) return;
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) return;
    if (static_cast<unsigned long long>(st.st_size) > kLogRotateBytes) {
        std::rename(path->c_str(), rotated_log_path(*path).c_str());
    }
}

}  // namespace gyrolune::gesture

namespace gyrolune::log {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_escape(std::string& out, unsigned code) {
    switch (code) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out.push_back(kHex[(code >> 4) & 0xF]);
            out.push_back(kHex[code & 0xF]);
    }
}

}  // namespace

std::string frontend_log_entry(std::string_view message) {
    std::string out = "[ui] ";
    out.reserve(out.size() + message.size());
    std::size_t chars = 0;
    for (std::size_t i = 0; i < message.size();) {
        const auto c = static_cast<unsigned char>(message[i]);
        // The length its lead byte announces, cut short where the continuation bytes stop.
        std::size_t want = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
        std::size_t len = 1;
        while (len < want && i + len < message.size() &&
               (static_cast<unsigned char>(message[i + len]) & 0xC0) == 0x80) {
            ++len;
        }
        if (++chars > kFrontendLogChars) break;

        if (c < 0x20 || c == 0x7F) {
            append_escape(out, c);
        } else if (c == 0xC2 && len == 2 && static_cast<unsigned char>(message[i + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls (NEL among them).
            append_escape(out, static_cast<unsigned char>(message[i + 1]));
        } else {
            out.append(message.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u{%x}", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + '"';
}

void log_frontend(std::string_view message) {
    gesture::log_line(frontend_log_entry(message));
}

}  // namespace gyrolune::log
