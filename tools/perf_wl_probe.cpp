// The Wayland side of the whole-app measurements (tests/perf/run --wayland): no Wayland client sees
// the screen, so this one asks the compositor for it, a small box at a time, through its
// screencopy manager (zwlr_screencopy_manager_v1, which sway offers), and tells when the pixel at
// a point changes after a command it runs itself.
//
// Each capture is made from the next frame the compositor renders (asking for one makes it render
// one) and answered with that frame's own presentation time; a new capture is asked for as soon as
// the last is in. So what this sees is what the output showed, frame by frame, to one refresh
// (16.7 ms at 60 Hz; the output's clock is CLOCK_MONOTONIC, the clock of every line here).
//
// Commands, one per line on standard input:
//   level 960 540                      the brightness of that pixel now
//   summon 960 540 1500 CMD ARG...     run CMD, then watch that pixel until it turns brighter than
//                                      it was before (and tell when it first changed at all)
//   clear 960 540 12 1500 CMD ARG...   run CMD, then watch that pixel until its brightness is
//                                      back within noise of 12 (the empty screen's)
// CMD is run as it is (execvp), its output on this one's standard error; "-" runs nothing.
// Lines on standard output:
//   level 123456789 12                 the frame's time and the pixel's brightness (0-255)
//   sent 123456789                     the moment the command was started
//   changed 123456789 80 123459999     the first frame whose pixel differed from before the
//                                      command, its level, and when this probe had it (0 0 0:
//                                      not in time)
//   bright 123456789 231 123459999     the first frame whose pixel was bright
//   clear 123456789 12 123459999       the first frame whose pixel was back to the given level
//   frames 14                          the frames looked at for the command
//   error ...                          what went wrong
//   ready                              once connected; after each command
// It ends when standard input closes.
//
//   perf_wl_probe
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wlr-screencopy-unstable-v1-client-protocol.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Globals {
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g->shm)
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !g->output)
        g->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !g->manager)
        g->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// One shared-memory buffer, made anew when the compositor asks for another size or format.
struct Buffer {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    size_t size = 0;
    uint32_t format = 0, width = 0, height = 0, stride = 0;
};

// One capture under way.
struct Capture {
    Globals* globals = nullptr;
    Buffer* buffer = nullptr;
    bool done = false, failed = false;
    long long frame_ns = 0;
};

bool make_buffer(wl_shm* shm, Buffer& b, uint32_t format, uint32_t width, uint32_t height,
                 uint32_t stride) {
    if (b.buffer && b.format == format && b.width == width && b.height == height &&
        b.stride == stride)
        return true;
    if (b.buffer) {
        wl_buffer_destroy(b.buffer);
        munmap(b.pixels, b.size);
        b.buffer = nullptr;
    }
    const size_t size = size_t(stride) * height;
    const int fd = memfd_create("perf-wl-probe", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) < 0) return false;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(width),
                                         static_cast<int32_t>(height), static_cast<int32_t>(stride),
                                         format);
    wl_shm_pool_destroy(pool);
    close(fd);
    b.pixels = pixels;
    b.size = size;
    b.format = format;
    b.width = width;
    b.height = height;
    b.stride = stride;
    return true;
}

void on_buffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
               uint32_t height, uint32_t stride) {
    auto* c = static_cast<Capture*>(data);
    if (!make_buffer(c->globals->shm, *c->buffer, format, width, height, stride)) {
        c->failed = c->done = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(frame, c->buffer->buffer);
}

void on_flags(void*, zwlr_screencopy_frame_v1*, uint32_t) {}

void on_ready(void* data, zwlr_screencopy_frame_v1*, uint32_t sec_hi, uint32_t sec_lo,
              uint32_t nsec) {
    auto* c = static_cast<Capture*>(data);
    const long long sec = static_cast<long long>((uint64_t(sec_hi) << 32) | sec_lo);
    c->frame_ns = sec * 1000000000LL + nsec;
    c->done = true;
}

void on_failed(void* data, zwlr_screencopy_frame_v1*) {
    auto* c = static_cast<Capture*>(data);
    c->failed = c->done = true;
}

// Version 1's events; the manager is bound at version 1, so the later ones never come.
const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer = on_buffer, .flags = on_flags, .ready = on_ready, .failed = on_failed};

// The brightness (0-255) of the centre of a 3x3 box's capture, or -1.
int centre_level(const Buffer& b) {
    if (!b.pixels || b.width < 2 || b.height < 2) return -1;
    const auto* row = static_cast<const uint8_t*>(b.pixels) + size_t(b.stride) * (b.height / 2);
    const uint8_t* p = row + 4 * (b.width / 2);
    // Little-endian words: ARGB/XRGB8888 lie as B G R A, ABGR/XBGR8888 as R G B A.
    const bool bgr = b.format == WL_SHM_FORMAT_ABGR8888 || b.format == WL_SHM_FORMAT_XBGR8888;
    const int r = bgr ? p[0] : p[2], g = p[1], bl = bgr ? p[2] : p[0];
    return (r * 299 + g * 587 + bl * 114) / 1000;
}

// Children started by commands, reaped as they end.
void reap_children() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

class Screen {
  public:
    Screen(wl_display* display, Globals& globals) : display_(display), globals_(globals) {}

    // One frame of the pixel at (x, y): its level and the frame's time; false when the
    // compositor could not give one.
    bool capture(int x, int y, int& level, long long& frame_ns) {
        Capture c;
        c.globals = &globals_;
        c.buffer = &buffer_;
        zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output_region(
            globals_.manager, 0, globals_.output, x - 1, y - 1, 3, 3);
        zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &c);
        while (!c.done)
            if (wl_display_dispatch(display_) < 0) break;
        zwlr_screencopy_frame_v1_destroy(frame);
        reap_children();
        if (!c.done || c.failed) return false;
        level = centre_level(buffer_);
        frame_ns = c.frame_ns;
        return level >= 0;
    }

  private:
    wl_display* display_;
    Globals& globals_;
    Buffer buffer_;
};

// Kept brighter than before by this margin: the first frames of something light fading in.
constexpr int kBright = 48;
// Any change beyond noise.
constexpr int kChanged = 8;

long long run_command(const std::vector<std::string>& command) {
    const long long sent = now_ns();
    if (command.empty() || command[0] == "-") return sent;
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) std::printf("error cannot start %s\n", argv[0]);
    return sent;
}

// The moment and level of a frame and when this probe had it, as one line.
void print_seen(const char* verb, long long frame_ns, int level, long long had_ns) {
    std::printf("%s %lld %d %lld\n", verb, frame_ns, level, had_ns);
}

// Runs the command and watches (x, y): "summon" until it is brighter than before, "clear" until it
// is back at `target`.
void watch_after(Screen& screen, bool summon, int x, int y, int target, int timeout_ms,
                 const std::vector<std::string>& command) {
    int before = 0;
    long long at = 0;
    if (!screen.capture(x, y, before, at)) {
        std::printf("error no capture at %d,%d\n", x, y);
        return;
    }
    const long long sent = run_command(command);
    std::printf("sent %lld\n", sent);
    const long long until = sent + timeout_ms * 1000000LL;
    long long changed = 0, changed_had = 0, hit = 0, hit_had = 0;
    int changed_level = 0, level = -1, frames = 0;
    while (now_ns() < until) {
        if (!screen.capture(x, y, level, at)) continue;
        const long long had = now_ns();
        // A frame from before the command (the capture asked for just before it) does not count.
        if (at < sent) continue;
        ++frames;
        if (summon && !changed && (level > before + kChanged || level < before - kChanged)) {
            changed = at;
            changed_had = had;
            changed_level = level;
        }
        const bool reached = summon ? level > before + kBright
                                    : level <= target + kChanged && level >= target - kChanged;
        if (reached) {
            hit = at;
            hit_had = had;
            break;
        }
    }
    if (summon) print_seen("changed", changed, changed_level, changed_had);
    print_seen(summon ? "bright" : "clear", hit, hit ? level : 0, hit_had);
    std::printf("frames %d\n", frames);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "perf_wl_probe: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager || !globals.shm || !globals.output) {
        std::fprintf(stderr, "perf_wl_probe: the compositor offers no screencopy manager\n");
        return 1;
    }
    Screen screen(display, globals);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");

    std::string text;
    while (std::getline(std::cin, text)) {
        std::istringstream line(text);
        std::string verb;
        line >> verb;
        int x = 0, y = 0, target = 0, timeout_ms = 0;
        if (verb == "level") {
            line >> x >> y;
            int level = 0;
            long long at = 0;
            if (screen.capture(x, y, level, at))
                std::printf("level %lld %d\n", at, level);
            else
                std::printf("error no capture at %d,%d\n", x, y);
        } else if (verb == "summon" || verb == "clear") {
            line >> x >> y;
            if (verb == "clear") line >> target;
            line >> timeout_ms;
            std::vector<std::string> command;
            for (std::string word; line >> word;) command.push_back(word);
            watch_after(screen, verb == "summon", x, y, target, timeout_ms, command);
        } else if (!verb.empty()) {
            std::printf("error unknown command %s\n", verb.c_str());
        }
        reap_children();
        std::printf("ready\n");
    }
    wl_display_disconnect(display);
    return 0;
}
