// The system-wide input the stroke listener watches: raw pointer motion with the device's own
// deltas, presses and releases of keys, and on request the pointer's position and the modifier
// flags of that moment. Listen-only: nothing is swallowed or changed, every application still
// receives its input.
//
// One EventSource serves the whole run; each open() is one attempt to create the listener (a
// "tap") and gives a stream that lives until its connection is lost. Streams are used on the one
// thread that opened them, except interrupt(), which any thread may call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "util/result.h"

namespace gyrolune::platform {

// A point in global logical coordinates: origin at the top-left of the desktop, y downwards,
// physical pixels divided by the desktop's scale factor.
struct LogicalPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LogicalPoint&) const = default;
};

// Modifier flag bits. The four stroke modifiers are compared exactly; the others are reported
// where the platform knows them and are ignored by the stroke rules.
inline constexpr std::uint64_t kFlagCapsLock = 0x10000;
inline constexpr std::uint64_t kFlagShift = 0x20000;
inline constexpr std::uint64_t kFlagControl = 0x40000;
inline constexpr std::uint64_t kFlagOption = 0x80000;    // Alt on Linux
inline constexpr std::uint64_t kFlagCommand = 0x100000;  // Super on Linux
inline constexpr std::uint64_t kFlagNumericPad = 0x200000;
inline constexpr std::uint64_t kFlagFunction = 0x800000;
inline constexpr std::uint64_t kStrokeModifierFlags =
    kFlagShift | kFlagControl | kFlagOption | kFlagCommand;

// Where the pointer is and which modifiers are held, at the moment of the query.
struct PointerState {
    LogicalPoint location;
    std::uint64_t flags = 0;
    bool operator==(const PointerState&) const = default;
};

struct InputEvent {
    enum class Type {
        motion,       // the pointer moved (dx, dy)
        key_press,    // a key went down (key, modifier_key)
        key_release,  // a key went up (key, modifier_key)
        ended,        // the stream is over: connection lost or interrupted
    };
    Type type = Type::ended;
    // Motion: the device's own movement in logical points; both 0 when the device reports none
    // (absolute devices, synthetic input). Not limited by the screen edges.
    double dx = 0;
    double dy = 0;
    // Keys: the platform's key code, and whether the key is one of the modifier keys.
    unsigned key = 0;
    bool modifier_key = false;

    bool operator==(const InputEvent&) const = default;
};

class EventStream {
  public:
    virtual ~EventStream() = default;

    // Starts the delivery of events. The error is the reason it could not be started; the stream is
    // then of no further use.
    virtual Status listen() = 0;
    // Waits for the next event. Once it has answered `ended`, every later call does too.
    virtual InputEvent next() = 0;
    // The pointer's position and the modifier flags now; none when the connection is gone.
    virtual std::optional<PointerState> pointer() = 0;
    // Makes a waiting or later next() answer `ended`. Callable from any thread.
    virtual void interrupt() = 0;
};

// The refusal of a session that lets no application see the input over other applications'
// windows (Wayland): no later attempt can change it, and the listener says it as it stands.
inline constexpr const char* kNoGlobalInputRefusal =
    "这是 Wayland 会话，不让任何应用读取全局输入：在其他窗口上按住修饰键画手势用不了；设置窗口"
    "和教程里的练习板照常可用";

class EventSource {
  public:
    virtual ~EventSource() = default;
    // One attempt to create the listener. The error is the reason it was refused (no display, no
    // input extension, a Wayland session, ...).
    virtual Result<std::unique_ptr<EventStream>> open() = 0;
    // Whether the display the source listens on has gone away for good (its server ended, as when
    // the session ends): no later attempt can succeed, and none should be made. Any thread.
    virtual bool display_gone() { return false; }
};

// The real event source (Linux: a connection of its own to the X server, XInput2 raw events). Build
// it on the main thread, after the host has initialised the display.
std::unique_ptr<EventSource> build_event_source();

}  // namespace gyrolune::platform
