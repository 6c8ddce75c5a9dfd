// The host: windows with their web views, the page bridge, menus and the menu-bar item, the main
// loop. The core speaks to the desktop only through this interface (and the system services in
// system.h). Every call is made on the main thread unless its comment says otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace gyrolune::platform {

// Window labels, as the page and the core name them.
inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kSettingsWindow = "settings";
inline constexpr std::string_view kTutorialWindow = "tutorial";

struct PhysicalPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PhysicalPoint&) const = default;
};

struct PhysicalSize {
    int width = 0;
    int height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

// One monitor in desktop coordinates (origin top-left of the primary monitor), physical pixels.
struct Monitor {
    std::string name;
    PhysicalPoint position;
    PhysicalSize size;
    double scale_factor = 1.0;
    bool operator==(const Monitor&) const = default;
};

// The answer to one page command: a compact JSON text, or the error text the page's promise rejects
// with.
using CommandReply = std::function<void(Result<std::string>)>;

// One command call from a page. `reply` must be called exactly once, on the main thread.
struct CommandCall {
    std::string window;     // label of the calling window
    std::string name;       // command name as the page sent it
    std::string arguments;  // JSON text of the argument object
    CommandReply reply;
};

// Returns false when the name is not one of the application's commands; the host then answers
// "Command <name> not found".
using CommandHandler = std::function<bool(CommandCall&)>;

struct MenuItem {
    std::string id;  // empty for a separator
    std::string text;
    bool enabled = true;
    std::string accelerator;  // e.g. "CmdOrCtrl+," or empty
};

class Host {
  public:
    virtual ~Host() = default;

    // ---- windows (labels main, settings, tutorial); best effort unless a Result says otherwise
    virtual bool is_visible(std::string_view window) = 0;
    virtual Status show(std::string_view window) = 0;
    virtual Status hide(std::string_view window) = 0;
    virtual Status center(std::string_view window) = 0;
    // Gives keyboard focus to the window; `event_time` is the timestamp of the user event that
    // caused it (0 when there is none).
    virtual Status focus(std::string_view window, unsigned long event_time) = 0;
    virtual Status set_focusable(std::string_view window, bool focusable) = 0;
    virtual Status set_click_through(std::string_view window, bool click_through) = 0;
    virtual Status set_always_on_top(std::string_view window, bool on_top) = 0;
    virtual Status set_position(std::string_view window, PhysicalPoint position) = 0;
    virtual Status set_size(std::string_view window, PhysicalSize size) = 0;
    virtual Result<PhysicalPoint> outer_position(std::string_view window) = 0;
    virtual Result<PhysicalSize> outer_size(std::string_view window) = 0;
    virtual Result<PhysicalSize> inner_size(std::string_view window) = 0;
    virtual Result<Monitor> current_monitor(std::string_view window) = 0;

    // ---- monitors and pointer (desktop coordinates, physical pixels)
    virtual std::vector<Monitor> monitors() = 0;
    virtual std::optional<Monitor> primary_monitor() = 0;
    virtual Result<PhysicalPoint> cursor_position() = 0;
    // Runs `then` on the main thread once cursor_position() answers as well as it will for a
    // summon in `window`: at once where the pointer's place is always known; where the window
    // learns it only from its own pointer events (a Wayland session), once the shown window has,
    // or after a short wait.
    virtual void when_pointer_known(std::string_view window, std::function<void()> then) {
        (void)window;
        then();
    }

    // ---- events to the page. Callable from any thread: delivery happens on the main thread, in
    // call order. `payload_json` is a compact JSON text handed to the page's listeners as
    // `payload`.
    virtual void emit_to(std::string_view window, std::string_view event,
                         std::string payload_json) = 0;
    virtual void emit_all(std::string_view event, std::string payload_json) = 0;

    // ---- commands from the page
    virtual void set_command_handler(CommandHandler handler) = 0;

    // ---- menus: the application menu and the menu-bar item share one handler
    virtual void set_menu_handler(std::function<void(const std::string& id)> handler) = 0;
    virtual Status set_app_menu(const std::vector<MenuItem>& items) = 0;
    virtual Status create_tray(const std::string& id, const std::string& title,
                               const std::vector<MenuItem>& items) = 0;
    virtual void set_tray_item_text(const std::string& item_id, const std::string& text) = 0;
    // The menu-bar item's tooltip (desktops without tooltips show it as the item's title).
    virtual void set_tray_tooltip(const std::string& text) = 0;
    // The menu-bar item's image, from PNG bytes; a template image is drawn in one colour that the
    // desktop may recolour. Fails with the reason when the image cannot be used.
    virtual Status set_tray_icon(std::string_view png, bool template_image) = 0;
    // Why no tray on this desktop shows the menu-bar item, as a sentence for the log; nothing when
    // one does. Asked once the item is created.
    virtual std::optional<std::string> tray_missing() = 0;
    // Shows a desktop notification; false when no notification server answered.
    virtual bool notify(const std::string& summary, const std::string& body) = 0;

    // Called when the user asks for a close: the window is hidden instead; the handler learns of
    // it.
    virtual void set_close_handler(std::function<void(const std::string& window)> handler) = 0;
    // Called when the application is launched again while it runs.
    virtual void set_reopen_handler(std::function<void()> handler) = 0;

    // ---- main loop
    // Runs `task` on the main thread, after the tasks handed over before it. Callable from any
    // thread.
    virtual void run_on_main(std::function<void()> task) = 0;
    // Ends the main loop; run() returns `code`.
    virtual void exit(int code) = 0;
};

}  // namespace gyrolune::platform
