// XInput2 before x11.h, which undoes Xlib's Status, Bool and None macros that XInput2.h uses.
#include <X11/extensions/XInput2.h>

#include "platform/linux/base/x11.h"

#include "platform/linux/input/event_source_x11.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/input/event_source_x11_devices.h"
#include "platform/linux/input/event_source_x11_errors.h"
#include "platform/linux/page/page_zoom.h"

namespace gyrolune::platform::linux_host {
namespace {

// The data of a generic event, fetched from Xlib and given back once read.
class CookieData {
  public:
    CookieData(Display* display, XGenericEventCookie& cookie)
        : display_(display), cookie_(cookie), fetched_(XGetEventData(display, &cookie)) {}
    ~CookieData() {
        if (fetched_) XFreeEventData(display_, &cookie_);
    }
    CookieData(const CookieData&) = delete;
    CookieData& operator=(const CookieData&) = delete;
    explicit operator bool() const { return fetched_; }

  private:
    Display* display_;
    XGenericEventCookie& cookie_;
    bool fetched_;
};

class X11EventStream : public EventStream {
  public:
    X11EventStream(std::unique_ptr<ListenerDisplay> display, int xi_opcode, double scale,
                   int wake_fd)
        : display_(std::move(display)),
          d_(display_->get()),
          xi_opcode_(xi_opcode),
          scale_(scale > 0 ? scale : 1.0),
          wake_fd_(wake_fd),
          layout_(read_modifier_layout(d_)) {}

    ~X11EventStream() override { ::close(wake_fd_); }

    Status listen() override {
        unsigned char master_bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(master_bits, XI_RawMotion);
        XISetMask(master_bits, XI_RawKeyPress);
        XISetMask(master_bits, XI_RawKeyRelease);
        unsigned char all_bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(all_bits, XI_HierarchyChanged);
        XIEventMask masks[2] = {
            {XIAllMasterDevices, static_cast<int>(sizeof master_bits), master_bits},
            {XIAllDevices, static_cast<int>(sizeof all_bits), all_bits},
        };
        display_->take_error();
        XISelectEvents(d_, DefaultRootWindow(d_), masks, 2);
        XSync(d_, False);
        if (display_->lost()) return fail("the connection to the X server was lost");
        if (const int error = display_->take_error()) {
            return fail("the X server refused the input selection (error " + std::to_string(error) +
                        ")");
        }
        // The modifier keys already down; from here on the raw key events keep the set.
        char keys[32] = {};
        XQueryKeymap(d_, keys);
        modifiers_down_.clear();
        for (unsigned code = 0; code < 256; ++code) {
            if ((keys[code / 8] >> (code % 8)) & 1) {
                if (layout_.modifier_keys.count(code) > 0) modifiers_down_.insert(code);
            }
        }
        return ok_status();
    }

    InputEvent next() override {
        if (held_) {
            const InputEvent input = *held_;
            held_.reset();
            return handed_out(input);
        }
        while (!ended_ && !interrupted_.load()) {
            while (!display_->lost() && XPending(d_) > 0) {
                XEvent event;
                XNextEvent(d_, &event);
                if (std::optional<InputEvent> input = translate(event))
                    return handed_out(coalesce(*input));
            }
            if (display_->lost()) break;
            pollfd fds[2] = {{ConnectionNumber(d_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;  // interrupted by a signal
            if (fds[1].revents != 0) break;
        }
        ended_ = true;
        return InputEvent{InputEvent::Type::ended};
    }

    std::optional<PointerState> pointer() override {
        if (display_->lost()) return std::nullopt;
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(d_, DefaultRootWindow(d_), &root, &child, &root_x, &root_y, &x, &y, &mask);
        if (display_->lost()) return std::nullopt;
        return PointerState{{root_x / scale_, root_y / scale_},
                            flags_of_mask(in_event_order(mask), layout_)};
    }

    void interrupt() override {
        interrupted_.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    }

  private:
    // The server's state mask is the state of now, which a listener that fell behind has not
    // reached: a key released after the motion being handled would end its stroke early. The held
    // modifiers come from the key events handled so far; only the locks are taken from the server.
    unsigned in_event_order(unsigned server_mask) const {
        const unsigned locks = LockMask | layout_.num_lock_mask;
        unsigned held = 0;
        for (unsigned code : modifiers_down_) {
            const auto found = layout_.key_masks.find(code);
            if (found != layout_.key_masks.end()) held |= found->second;
        }
        return (server_mask & locks) | (held & ~locks);
    }

    // An event's modifier key counts from the moment the event is handed out, not when it is read
    // (a batch of motions reads the next event ahead).
    InputEvent handed_out(InputEvent input) {
        if (input.modifier_key) {
            if (input.type == InputEvent::Type::key_press)
                modifiers_down_.insert(input.key);
            else if (input.type == InputEvent::Type::key_release)
                modifiers_down_.erase(input.key);
        }
        return input;
    }

    // Motions already waiting behind a motion add up into it, so that a listener that fell behind
    // asks where the pointer is once for the batch rather than once for every stale motion. The
    // first other event stops the batch and is kept for the next call, so the order stays.
    InputEvent coalesce(InputEvent input) {
        if (input.type != InputEvent::Type::motion) return input;
        while (!display_->lost() && XEventsQueued(d_, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(d_, &event);
            const std::optional<InputEvent> next = translate(event);
            if (!next) continue;
            if (next->type != InputEvent::Type::motion) {
                held_ = next;
                break;
            }
            input.dx += next->dx;
            input.dy += next->dy;
        }
        return input;
    }

    std::optional<InputEvent> translate(XEvent& event) {
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            layout_ = read_modifier_layout(d_);
            return std::nullopt;
        }
        if (event.type != GenericEvent || event.xcookie.extension != xi_opcode_)
            return std::nullopt;
        const CookieData data(d_, event.xcookie);
        if (!data) return std::nullopt;
        std::optional<InputEvent> input;
        switch (event.xcookie.evtype) {
            case XI_RawMotion:
                input = motion(*static_cast<const XIRawEvent*>(event.xcookie.data));
                break;
            case XI_RawKeyPress:
            case XI_RawKeyRelease:
                input = key(*static_cast<const XIRawEvent*>(event.xcookie.data));
                break;
            case XI_HierarchyChanged:
                deltas_.clear();  // devices came or went: look at them afresh
                break;
            default:
                break;
        }
        return input;
    }

    InputEvent motion(const XIRawEvent& raw) {
        InputEvent input;
        input.type = InputEvent::Type::motion;
        auto known = deltas_.find(raw.sourceid);
        if (known == deltas_.end()) {
            known = deltas_.emplace(raw.sourceid, device_reports_deltas(d_, raw.sourceid)).first;
        }
        if (!known->second) return input;
        // The values of the valuators present, in valuator order.
        const double* value = raw.valuators.values;
        for (int axis = 0; axis < raw.valuators.mask_len * 8 && axis < 2; ++axis) {
            if (!XIMaskIsSet(raw.valuators.mask, axis)) continue;
            (axis == 0 ? input.dx : input.dy) = *value++ / scale_;
        }
        return input;
    }

    std::optional<InputEvent> key(const XIRawEvent& raw) {
        const unsigned code = static_cast<unsigned>(raw.detail);
        InputEvent input;
        input.key = code;
        input.modifier_key = layout_.modifier_keys.count(code) > 0;
        if (raw.evtype == XI_RawKeyPress) {
            // A key already down is a repeat.
            if (!pressed_.insert(code).second) return std::nullopt;
            input.type = InputEvent::Type::key_press;
        } else {
            // Releases always count: a key held before this connection began is not in the set, and
            // a release reported twice only repeats the same modifier state.
            pressed_.erase(code);
            input.type = InputEvent::Type::key_release;
        }
        return input;
    }

    std::unique_ptr<ListenerDisplay> display_;
    Display* d_;
    int xi_opcode_;
    double scale_;
    int wake_fd_;
    ModifierLayout layout_;
    std::map<int, bool> deltas_;  // source device -> its raw motion carries deltas
    std::set<unsigned> pressed_;
    std::set<unsigned> modifiers_down_;  // modifier keys down, as of the last key event handled
    std::optional<InputEvent> held_;     // read behind a batch of motions, returned next
    bool ended_ = false;
    std::atomic<bool> interrupted_{false};
};

class X11EventSource : public EventSource {
  public:
    explicit X11EventSource(X11EventSourceOptions options) : options_(std::move(options)) {
        if (!options_.wayland_session) options_.wayland_session = wayland_session_from_environment;
        install_listener_error_handlers();
    }

    Result<std::unique_ptr<EventStream>> open() override {
        if (options_.wayland_session()) return fail(kWaylandRefusal);
        auto opened = ListenerDisplay::open(options_.display);
        if (!opened.ok()) return fail(opened.error());
        std::unique_ptr<ListenerDisplay> display = std::move(opened.value());
        Display* d = display->get();

        int opcode = 0, event = 0, error = 0;
        if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) {
            return fail("the X server has no XInput extension");
        }
        int major = 2, minor = 2;
        if (XIQueryVersion(d, &major, &minor) != Success || major < 2) {
            return fail("the X server's XInput is older than 2.0");
        }
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) return fail("no wake-up descriptor for the listener");
        return std::unique_ptr<EventStream>(
            std::make_unique<X11EventStream>(std::move(display), opcode, options_.scale, wake));
    }

    bool display_gone() override { return options_.display_gone && options_.display_gone(); }

  private:
    X11EventSourceOptions options_;
};

}  // namespace

bool wayland_session_from_environment() {
    return wayland_session();
}

bool connection_hung_up(int fd) {
    if (fd < 0) return true;
    pollfd watched{fd, POLLRDHUP, 0};
    if (::poll(&watched, 1, 0) < 0) return false;
    return (watched.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

std::unique_ptr<EventSource> make_x11_event_source(X11EventSourceOptions options) {
    return std::make_unique<X11EventSource>(std::move(options));
}

}  // namespace gyrolune::platform::linux_host

namespace gyrolune::platform {

std::unique_ptr<EventSource> build_event_source() {
    linux_host::X11EventSourceOptions options;
    GdkDisplay* display = gdk_display_get_default();
    if (is_x11(display)) {
        options.display = DisplayString(GDK_DISPLAY_XDISPLAY(display));
        GdkWindow* root = gdk_get_default_root_window();
        // Stroke points are in the page's CSS pixels, which WebKit's font zoom enlarges too.
        if (root != nullptr)
            options.scale = gdk_window_get_scale_factor(root) * linux_host::font_zoom();
        // The application's own connection tells when the server has ended: the listener's may
        // be lost alone (and rebuilt), the application's only with the display.
        const int fd = ConnectionNumber(GDK_DISPLAY_XDISPLAY(display));
        options.display_gone = [fd] { return linux_host::connection_hung_up(fd); };
    }
    return linux_host::make_x11_event_source(std::move(options));
}

}  // namespace gyrolune::platform
