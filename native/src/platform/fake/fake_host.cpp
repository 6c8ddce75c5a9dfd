#include "platform/fake/fake_host.h"

#include <utility>

namespace gyrolune::platform {

bool PendingReply::answered() const {
    std::lock_guard lock(mu_);
    return first_.has_value();
}

int PendingReply::answer_count() const {
    std::lock_guard lock(mu_);
    return count_;
}

Result<std::string> PendingReply::result() const {
    std::lock_guard lock(mu_);
    if (!first_) return fail("(no answer yet)");
    return *first_;
}

bool PendingReply::answered_on_main() const {
    std::lock_guard lock(mu_);
    return !off_main_;
}

FakeHost::FakeHost()
    : FakeHost(
          {std::string(kMainWindow), std::string(kSettingsWindow), std::string(kTutorialWindow)}) {}

FakeHost::FakeHost(std::vector<std::string> labels)
    : main_thread_(std::this_thread::get_id()), labels_(std::move(labels)) {
    for (const auto& l : labels_) windows_.emplace(l, FakeWindow{.label = l});
    monitors_ = {Monitor{"Virtual-1", {0, 0}, {1920, 1080}, 1.0}};
}

bool FakeHost::on_main_thread() const {
    return std::this_thread::get_id() == main_thread_;
}

void FakeHost::check_main() {
    if (!on_main_thread()) ++off_main_;
}

FakeWindow& FakeHost::window(std::string_view label) {
    std::lock_guard lock(mu_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        it = windows_.emplace(std::string(label), FakeWindow{.label = std::string(label)}).first;
    return it->second;
}

Status FakeHost::op(std::string_view window, std::string_view name, std::string detail,
                    const std::function<void(FakeWindow&)>& apply) {
    std::lock_guard lock(mu_);
    check_main();
    calls_.push_back({std::string(window), std::string(name), detail});
    // As on the real host, a window is never touched from another thread.
    if (!on_main_thread()) return fail(std::string(name) + " called off the main thread");
    auto it = windows_.find(window);
    if (it == windows_.end()) return fail("window not found");
    auto f = failures_.find({std::string(window), std::string(name)});
    if (f != failures_.end()) return fail(f->second);
    if (apply) apply(it->second);
    return ok_status();
}

void FakeHost::fail_operation(std::string_view window, std::string_view name, std::string text) {
    std::lock_guard lock(mu_);
    std::pair<std::string, std::string> key{std::string(window), std::string(name)};
    if (text.empty())
        failures_.erase(key);
    else
        failures_[key] = std::move(text);
}

bool FakeHost::is_visible(std::string_view window) {
    std::lock_guard lock(mu_);
    check_main();
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.visible;
}

Status FakeHost::show(std::string_view window) {
    return op(window, "show", "", [](FakeWindow& w) { w.visible = true; });
}

Status FakeHost::hide(std::string_view window) {
    return op(window, "hide", "", [](FakeWindow& w) {
        w.visible = false;
        w.focused = false;
    });
}

Status FakeHost::center(std::string_view window) {
    return op(window, "center", "", [this](FakeWindow& w) {
        ++w.center_count;
        Monitor m = monitor_for(w);
        w.position = {m.position.x + (m.size.width - w.size.width - w.frame.width) / 2,
                      m.position.y + (m.size.height - w.size.height - w.frame.height) / 2};
    });
}

Status FakeHost::focus(std::string_view window, unsigned long event_time) {
    Status s = op(window, "focus", std::to_string(event_time), [event_time](FakeWindow& w) {
        w.focused = true;
        w.last_focus_time = event_time;
    });
    if (s.ok()) {
        std::lock_guard lock(mu_);
        for (auto& [label, w] : windows_)
            if (label != window) w.focused = false;
    }
    return s;
}

Status FakeHost::set_focusable(std::string_view window, bool focusable) {
    return op(window, "set_focusable", focusable ? "true" : "false",
              [focusable](FakeWindow& w) { w.focusable = focusable; });
}

Status FakeHost::set_click_through(std::string_view window, bool click_through) {
    return op(window, "set_click_through", click_through ? "true" : "false",
              [click_through](FakeWindow& w) { w.click_through = click_through; });
}

Status FakeHost::set_always_on_top(std::string_view window, bool on_top) {
    return op(window, "set_always_on_top", on_top ? "true" : "false",
              [on_top](FakeWindow& w) { w.always_on_top = on_top; });
}

Status FakeHost::set_position(std::string_view window, PhysicalPoint p) {
    return op(window, "set_position", std::to_string(p.x) + "," + std::to_string(p.y),
              [p](FakeWindow& w) {
                  w.position = p;
                  w.monitor = -1;
              });
}

Status FakeHost::set_size(std::string_view window, PhysicalSize s) {
    return op(window, "set_size", std::to_string(s.width) + "x" + std::to_string(s.height),
              [s](FakeWindow& w) { w.size = s; });
}

Result<PhysicalPoint> FakeHost::outer_position(std::string_view window) {
    PhysicalPoint p;
    Status s = op(window, "outer_position", "", [&p](FakeWindow& w) { p = w.position; });
    if (!s.ok()) return fail(s.error());
    return p;
}

Result<PhysicalSize> FakeHost::outer_size(std::string_view window) {
    PhysicalSize r;
    Status s = op(window, "outer_size", "", [&r](FakeWindow& w) {
        r = {w.size.width + w.frame.width, w.size.height + w.frame.height};
    });
    if (!s.ok()) return fail(s.error());
    return r;
}

Result<PhysicalSize> FakeHost::inner_size(std::string_view window) {
    PhysicalSize r;
    Status s = op(window, "inner_size", "", [&r](FakeWindow& w) { r = w.size; });
    if (!s.ok()) return fail(s.error());
    return r;
}

Monitor FakeHost::monitor_for(const FakeWindow& w) const {
    if (monitors_.empty()) return Monitor{};
    if (w.monitor >= 0 && w.monitor < static_cast<int>(monitors_.size()))
        return monitors_[w.monitor];
    for (const auto& m : monitors_) {
        if (w.position.x >= m.position.x && w.position.x < m.position.x + m.size.width &&
            w.position.y >= m.position.y && w.position.y < m.position.y + m.size.height)
            return m;
    }
    return monitors_[primary_ < static_cast<int>(monitors_.size()) ? primary_ : 0];
}

Result<Monitor> FakeHost::current_monitor(std::string_view window) {
    Monitor m;
    bool none = false;
    Status s = op(window, "current_monitor", "", [&](FakeWindow& w) {
        if (monitors_.empty())
            none = true;
        else
            m = monitor_for(w);
    });
    if (!s.ok()) return fail(s.error());
    if (none) return fail("no monitor");
    return m;
}

std::vector<Monitor> FakeHost::monitors() {
    std::lock_guard lock(mu_);
    check_main();
    return monitors_;
}

std::optional<Monitor> FakeHost::primary_monitor() {
    std::lock_guard lock(mu_);
    check_main();
    if (primary_ < 0 || primary_ >= static_cast<int>(monitors_.size())) return std::nullopt;
    return monitors_[primary_];
}

Result<PhysicalPoint> FakeHost::cursor_position() {
    std::lock_guard lock(mu_);
    check_main();
    if (!cursor_) return fail("the pointer position is not available");
    return *cursor_;
}

void FakeHost::set_monitors(std::vector<Monitor> monitors, int primary_index) {
    std::lock_guard lock(mu_);
    monitors_ = std::move(monitors);
    primary_ = primary_index;
}

void FakeHost::set_cursor(std::optional<PhysicalPoint> cursor) {
    std::lock_guard lock(mu_);
    cursor_ = cursor;
}

void FakeHost::deliver(const std::string& window, std::string event, std::string payload) {
    std::lock_guard lock(mu_);
    if (windows_.count(window)) events_.push_back({window, std::move(event), std::move(payload)});
}

void FakeHost::emit_to(std::string_view window, std::string_view event, std::string payload_json) {
    std::string w(window), e(event);
    if (on_main_thread()) {
        deliver(w, std::move(e), std::move(payload_json));
        return;
    }
    run_on_main([this, w = std::move(w), e = std::move(e), p = std::move(payload_json)]() mutable {
        deliver(w, std::move(e), std::move(p));
    });
}

void FakeHost::emit_all(std::string_view event, std::string payload_json) {
    auto all = [this, e = std::string(event), p = std::move(payload_json)] {
        for (const auto& l : labels_) deliver(l, e, p);
    };
    if (on_main_thread())
        all();
    else
        run_on_main(std::move(all));
}

void FakeHost::set_command_handler(CommandHandler handler) {
    std::lock_guard lock(mu_);
    check_main();
    command_handler_ = std::move(handler);
}

void FakeHost::set_menu_handler(std::function<void(const std::string& id)> handler) {
    std::lock_guard lock(mu_);
    check_main();
    menu_handler_ = std::move(handler);
}

Status FakeHost::set_app_menu(const std::vector<MenuItem>& items) {
    std::lock_guard lock(mu_);
    check_main();
    app_menu_ = items;
    return ok_status();
}

Status FakeHost::create_tray(const std::string& id, const std::string& title,
                             const std::vector<MenuItem>& items) {
    std::lock_guard lock(mu_);
    check_main();
    auto f = failures_.find({"", "create_tray"});
    if (f != failures_.end()) return fail(f->second);
    tray_id_ = id;
    tray_title_ = title;
    tray_menu_ = items;
    return ok_status();
}

void FakeHost::set_tray_item_text(const std::string& item_id, const std::string& text) {
    std::lock_guard lock(mu_);
    check_main();
    tray_texts_[item_id] = text;
    for (auto& item : tray_menu_)
        if (item.id == item_id) item.text = text;
}

void FakeHost::set_tray_tooltip(const std::string& text) {
    std::lock_guard lock(mu_);
    check_main();
    tray_title_ = text;
}

Status FakeHost::set_tray_icon(std::string_view png, bool template_image) {
    std::lock_guard lock(mu_);
    check_main();
    auto f = failures_.find({"", "set_tray_icon"});
    if (f != failures_.end()) return fail(f->second);
    tray_icon_ = std::string(png);
    tray_icon_template_ = template_image;
    ++tray_icon_count_;
    return ok_status();
}

void FakeHost::set_close_handler(std::function<void(const std::string& window)> handler) {
    std::lock_guard lock(mu_);
    check_main();
    close_handler_ = std::move(handler);
}

void FakeHost::set_reopen_handler(std::function<void()> handler) {
    std::lock_guard lock(mu_);
    check_main();
    reopen_handler_ = std::move(handler);
}

void FakeHost::run_on_main(std::function<void()> task) {
    std::lock_guard lock(queue_mu_);
    queue_.push_back(std::move(task));
}

void FakeHost::exit(int code) {
    std::lock_guard lock(mu_);
    check_main();
    if (!exit_code_) exit_code_ = code;
}

std::shared_ptr<PendingReply> FakeHost::invoke(std::string_view window, std::string_view name,
                                               std::string arguments_json) {
    auto pending = std::make_shared<PendingReply>();
    CommandCall call;
    call.window = std::string(window);
    call.name = std::string(name);
    call.arguments = std::move(arguments_json);
    call.reply = [this, pending](Result<std::string> r) {
        std::lock_guard lock(pending->mu_);
        if (!on_main_thread()) pending->off_main_ = true;
        if (!pending->first_) pending->first_ = std::move(r);
        ++pending->count_;
    };
    CommandHandler handler;
    {
        std::lock_guard lock(mu_);
        handler = command_handler_;
    }
    bool handled = handler && handler(call);
    if (!handled) call.reply(fail("Command " + call.name + " not found"));
    return pending;
}

void FakeHost::click_menu(const std::string& id) {
    std::function<void(const std::string&)> h;
    {
        std::lock_guard lock(mu_);
        h = menu_handler_;
    }
    if (h) h(id);
}

void FakeHost::request_close(std::string_view window) {
    std::function<void(const std::string&)> h;
    {
        std::lock_guard lock(mu_);
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        it->second.visible = false;
        it->second.focused = false;
        h = close_handler_;
    }
    if (h) h(std::string(window));
}

void FakeHost::reopen() {
    std::function<void()> h;
    {
        std::lock_guard lock(mu_);
        h = reopen_handler_;
    }
    if (h) h();
}

int FakeHost::drain() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(queue_mu_);
            if (queue_.empty()) return ran;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
        ++ran;
    }
}

std::size_t FakeHost::queued() const {
    std::lock_guard lock(queue_mu_);
    return queue_.size();
}

std::vector<RecordedEvent> FakeHost::events() const {
    std::lock_guard lock(mu_);
    return events_;
}

std::vector<RecordedEvent> FakeHost::events_to(std::string_view window) const {
    std::lock_guard lock(mu_);
    std::vector<RecordedEvent> out;
    for (const auto& e : events_)
        if (e.window == window) out.push_back(e);
    return out;
}

std::vector<WindowCall> FakeHost::calls() const {
    std::lock_guard lock(mu_);
    return calls_;
}

std::vector<WindowCall> FakeHost::calls_to(std::string_view window) const {
    std::lock_guard lock(mu_);
    std::vector<WindowCall> out;
    for (const auto& c : calls_)
        if (c.window == window) out.push_back(c);
    return out;
}

void FakeHost::clear_records() {
    std::lock_guard lock(mu_);
    events_.clear();
    calls_.clear();
}

std::vector<MenuItem> FakeHost::app_menu() const {
    std::lock_guard lock(mu_);
    return app_menu_;
}

std::vector<MenuItem> FakeHost::tray_menu() const {
    std::lock_guard lock(mu_);
    return tray_menu_;
}

std::string FakeHost::tray_id() const {
    std::lock_guard lock(mu_);
    return tray_id_;
}

std::string FakeHost::tray_title() const {
    std::lock_guard lock(mu_);
    return tray_title_;
}

std::string FakeHost::tray_icon() const {
    std::lock_guard lock(mu_);
    return tray_icon_;
}

bool FakeHost::tray_icon_is_template() const {
    std::lock_guard lock(mu_);
    return tray_icon_template_;
}

int FakeHost::tray_icon_count() const {
    std::lock_guard lock(mu_);
    return tray_icon_count_;
}

std::map<std::string, std::string> FakeHost::tray_texts() const {
    std::lock_guard lock(mu_);
    return tray_texts_;
}

std::optional<std::string> FakeHost::tray_missing() {
    std::lock_guard lock(mu_);
    check_main();
    return tray_missing_;
}

bool FakeHost::notify(const std::string& summary, const std::string& body) {
    std::lock_guard lock(mu_);
    if (notifications_answer_) notifications_.push_back(summary + " | " + body);
    return notifications_answer_;
}

void FakeHost::set_tray_missing(std::optional<std::string> reason) {
    std::lock_guard lock(mu_);
    tray_missing_ = std::move(reason);
}

void FakeHost::set_notifications_answer(bool answer) {
    std::lock_guard lock(mu_);
    notifications_answer_ = answer;
}

std::vector<std::string> FakeHost::notifications() const {
    std::lock_guard lock(mu_);
    return notifications_;
}

std::optional<int> FakeHost::exit_code() const {
    std::lock_guard lock(mu_);
    return exit_code_;
}

int FakeHost::off_main_calls() const {
    std::lock_guard lock(mu_);
    return off_main_;
}

}  // namespace gyrolune::platform
