// The running program on Linux: its file from /proc/self/exe, its arguments from
// /proc/self/cmdline, the start probe and the first-start guard (start_probe.h, update_guard.h),
// and an exec in place that first gives up the single-instance name on the session bus. GLib hands
// the name back only when the connection closes, which the bus may notice after the new image asked
// for it; that image would then see itself as a second instance and leave, and no GyroLune would
// run.
#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/linux/base/handles.h"
#include "platform/linux/update/start_probe.h"
#include "platform/linux/update/update_guard.h"
#include "platform/updates.h"

namespace gyrolune::platform {
namespace {

constexpr guint32 kDoNotQueue = 4;  // DBUS_NAME_FLAG_DO_NOT_QUEUE

// The bus name of the single instance, when this process holds one.
struct InstanceName {
    GDBusConnection* bus = nullptr;
    std::string name;
};

InstanceName instance_name() {
    GApplication* app = g_application_get_default();
    if (app == nullptr || !g_application_get_is_registered(app) || g_application_get_is_remote(app))
        return {};
    const char* id = g_application_get_application_id(app);
    GDBusConnection* bus = g_application_get_dbus_connection(app);
    if (id == nullptr || bus == nullptr) return {};
    return {bus, id};
}

bool call_bus(const InstanceName& instance, const char* method, GVariant* args) {
    const handle::Variant reply(g_dbus_connection_call_sync(
        instance.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        method, args, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    return static_cast<bool>(reply);
}

std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        out.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

void close_on_exec_from(int first) {
#if defined(CLOSE_RANGE_CLOEXEC)
    if (::close_range(static_cast<unsigned>(first), ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    const long max = ::sysconf(_SC_OPEN_MAX);
    for (int fd = first; fd < (max > 0 && max < INT_MAX ? static_cast<int>(max) : 65536); ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

class LinuxProgramImage final : public ProgramImage {
  public:
    Result<std::string> program_path() override {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return fail(std::strerror(errno));
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    Status probe(const std::string& program) override {
        return linux_host::probe_start(program, kProbeLimit);
    }

    Status start_guard(const std::string& guard_program, const std::string& folder) override {
        return linux_host::start_update_guard(guard_program, folder);
    }

    Status exec_in_place(const std::string& program) override {
        std::vector<std::string> args = own_arguments();
        if (args.empty()) args.push_back(program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        const InstanceName instance = instance_name();
        if (instance.bus) {
            g_dbus_connection_flush_sync(instance.bus, nullptr, nullptr);
            call_bus(instance, "ReleaseName", g_variant_new("(s)", instance.name.c_str()));
        }
        close_on_exec_from(3);
        sigset_t none;
        sigemptyset(&none);
        sigset_t previous;
        pthread_sigmask(SIG_SETMASK, &none, &previous);

        ::execv(program.c_str(), argv.data());

        const std::string why = std::strerror(errno);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (instance.bus) {
            call_bus(instance, "RequestName",
                     g_variant_new("(su)", instance.name.c_str(), kDoNotQueue));
        }
        return fail(why);
    }
};

}  // namespace

std::unique_ptr<ProgramImage> build_program_image() {
    return std::make_unique<LinuxProgramImage>();
}

}  // namespace gyrolune::platform
