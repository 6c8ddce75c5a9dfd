// In-memory host for the core's tests: records every window operation and every event per window,
// answers monitor and pointer queries from scripted values, and runs main-thread work from a queue
// the test drains.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"

namespace gyrolune::platform {

// What the fake knows about one window.
struct FakeWindow {
    std::string label;
    bool visible = false;
    bool focusable = true;
    bool click_through = false;
    bool always_on_top = false;
    bool focused = false;
    unsigned long last_focus_time = 0;
    int center_count = 0;
    PhysicalPoint position;
    PhysicalSize size{800, 600};
    // Border around the page, added to `size` for the outer size.
    PhysicalSize frame;
    // Monitor index (into the scripted monitors) the window is on; -1 = by position.
    int monitor = -1;
};

struct RecordedEvent {
    std::string window;  // receiving window
    std::string event;
    std::string payload;  // compact JSON
    bool operator==(const RecordedEvent&) const = default;
};

// One operation as the core called it, e.g. {"main", "show", ""} or {"main", "set_position",
// "10,20"}.
struct WindowCall {
    std::string window;
    std::string op;
    std::string detail;
    bool operator==(const WindowCall&) const = default;
};

// The answer to a command the test sent through the fake page.
class PendingReply {
  public:
    bool answered() const;
    int answer_count() const;
    // The first answer; only after answered().
    Result<std::string> result() const;
    // True when every answer came on the main thread.
    bool answered_on_main() const;

  private:
    friend class FakeHost;
    mutable std::mutex mu_;
    std::optional<Result<std::string>> first_;
    int count_ = 0;
    bool off_main_ = false;
};

class FakeHost : public Host {
  public:
    // The thread that constructs the host is its main thread.
    FakeHost();
    explicit FakeHost(std::vector<std::string> labels);

    // ---- Host
    bool is_visible(std::string_view window) override;
    Status show(std::string_view window) override;
    Status hide(std::string_view window) override;
    Status center(std::string_view window) override;
    Status focus(std::string_view window, unsigned long event_time) override;
    Status set_focusable(std::string_view window, bool focusable) override;
    Status set_click_through(std::string_view window, bool click_through) override;
    Status set_always_on_top(std::string_view window, bool on_top) override;
    Status set_position(std::string_view window, PhysicalPoint position) override;
    Status set_size(std::string_view window, PhysicalSize size) override;
    Result<PhysicalPoint> outer_position(std::string_view window) override;
    Result<PhysicalSize> outer_size(std::string_view window) override;
    Result<PhysicalSize> inner_size(std::string_view window) override;
    Result<Monitor> current_monitor(std::string_view window) override;
    std::vector<Monitor> monitors() override;
    std::optional<Monitor> primary_monitor() override;
    Result<PhysicalPoint> cursor_position() override;
    void emit_to(std::string_view window, std::string_view event,
                 std::string payload_json) override;
    void emit_all(std::string_view event, std::string payload_json) override;
    void set_command_handler(CommandHandler handler) override;
    void set_menu_handler(std::function<void(const std::string& id)> handler) override;
    Status set_app_menu(const std::vector<MenuItem>& items) override;
    Status create_tray(const std::string& id, const std::string& title,
                       const std::vector<MenuItem>& items) override;
    void set_tray_item_text(const std::string& item_id, const std::string& text) override;
    void set_tray_tooltip(const std::string& text) override;
    Status set_tray_icon(std::string_view png, bool template_image) override;
    std::optional<std::string> tray_missing() override;
    bool notify(const std::string& summary, const std::string& body) override;
    void set_close_handler(std::function<void(const std::string& window)> handler) override;
    void set_reopen_handler(std::function<void()> handler) override;
    void run_on_main(std::function<void()> task) override;
    void exit(int code) override;

    // ---- scripting
    void set_monitors(std::vector<Monitor> monitors, int primary_index = 0);
    void set_cursor(std::optional<PhysicalPoint> cursor);  // nullopt: the query fails
    // Makes the named operation ("show", "focus", "set_position", ...) fail with `text` on `window`
    // until cleared with an empty text. The window "" with "create_tray" or "set_tray_icon" makes
    // the tray or its image fail.
    void fail_operation(std::string_view window, std::string_view op, std::string text);
    FakeWindow& window(std::string_view label);

    // ---- the page side
    // Sends a command as the page of `window` would. When the handler does not own the name the
    // reply is the host's "Command <name> not found".
    std::shared_ptr<PendingReply> invoke(std::string_view window, std::string_view name,
                                         std::string arguments_json = "{}");
    void click_menu(const std::string& id);       // menu handler, on the calling thread
    void request_close(std::string_view window);  // hides it and calls the close handler
    void reopen();

    // ---- main-thread queue
    // Runs queued tasks (and those they queue) until the queue is empty; returns how many ran.
    int drain();
    std::size_t queued() const;

    // ---- records
    std::vector<RecordedEvent> events() const;
    std::vector<RecordedEvent> events_to(std::string_view window) const;
    std::vector<WindowCall> calls() const;
    std::vector<WindowCall> calls_to(std::string_view window) const;
    void clear_records();
    std::vector<MenuItem> app_menu() const;
    std::vector<MenuItem> tray_menu() const;
    std::string tray_id() const;
    std::string tray_title() const;  // the tooltip given at creation or set later
    std::string tray_icon() const;   // the PNG bytes last set
    bool tray_icon_is_template() const;
    int tray_icon_count() const;                            // how many times an image was set
    std::map<std::string, std::string> tray_texts() const;  // item id -> text set later
    // A desktop without a tray (the reason tray_missing gives), or with one (nothing, the start).
    void set_tray_missing(std::optional<std::string> reason);
    // Whether a notification server answers (true at the start), and what it was sent, one
    // "summary | body" each.
    void set_notifications_answer(bool answer);
    std::vector<std::string> notifications() const;
    std::optional<int> exit_code() const;
    // Window operations, menu calls and handler installs made off the main thread: must stay 0.
    // A window operation made there is also refused (and changes nothing), as on the real host.
    int off_main_calls() const;
    bool on_main_thread() const;

  private:
    Status op(std::string_view window, std::string_view name, std::string detail,
              const std::function<void(FakeWindow&)>& apply);
    void check_main();
    void deliver(const std::string& window, std::string event, std::string payload);
    Monitor monitor_for(const FakeWindow& w) const;

    mutable std::mutex mu_;
    std::thread::id main_thread_;
    std::vector<std::string> labels_;
    std::map<std::string, FakeWindow, std::less<>> windows_;
    std::map<std::pair<std::string, std::string>, std::string> failures_;
    std::vector<Monitor> monitors_;
    int primary_ = 0;
    std::optional<PhysicalPoint> cursor_{PhysicalPoint{0, 0}};
    std::vector<RecordedEvent> events_;
    std::vector<WindowCall> calls_;
    CommandHandler command_handler_;
    std::function<void(const std::string&)> menu_handler_;
    std::function<void(const std::string&)> close_handler_;
    std::function<void()> reopen_handler_;
    std::vector<MenuItem> app_menu_;
    std::vector<MenuItem> tray_menu_;
    std::string tray_id_, tray_title_, tray_icon_;
    bool tray_icon_template_ = false;
    int tray_icon_count_ = 0;
    std::map<std::string, std::string> tray_texts_;
    std::optional<std::string> tray_missing_;
    bool notifications_answer_ = true;
    std::vector<std::string> notifications_;
    std::optional<int> exit_code_;
    int off_main_ = 0;

    mutable std::mutex queue_mu_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace gyrolune::platform
