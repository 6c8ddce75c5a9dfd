// Windows, pages and events of the Linux host. Window geometry lives in linux_host_geometry.cpp.
#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/host/linux_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "log/log.h"

namespace gyrolune::platform::linux_host {

namespace {

using MemoryPressure =
    handle::Unique<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// The web process drops its caches and collects its garbage once it holds more than a third of
// the limit, and harder past half of it; with WebKit's own limit (3 GB) that never happens here.
// The pages idle at some 40 MB of their own and about double that over 50 summons and strokes; the
// check runs every few seconds instead of every half minute so a hidden overlay gives its memory
// back soon. The process is never killed for its size.
constexpr guint kPageMemoryLimitMB = 200;
constexpr double kPageMemoryPollSeconds = 5;

MemoryPressure page_memory_pressure() {
    MemoryPressure settings(webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(settings.get(), kPageMemoryLimitMB);
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), kPageMemoryPollSeconds);
    return settings;
}

handle::Object<WebKitSettings> page_settings(WebKitHardwareAccelerationPolicy policy) {
    handle::Object<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_hardware_acceleration_policy(settings.get(), policy);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
    return settings;
}

}  // namespace

LinuxHost::LinuxHost(const Manifest& manifest, std::function<void(int)> quit)
    : manifest_(manifest), quit_(std::move(quit)), scheme_(manifest.assets, manifest.asset_count) {
    // The pages come from memory and never from the network: nothing to keep on disk, no cache
    // beyond the one document.
    const handle::Object<WebKitWebsiteDataManager> data(
        webkit_website_data_manager_new_ephemeral());
    const MemoryPressure pressure = page_memory_pressure();
    context_.reset(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                        "memory-pressure-settings", pressure.get(), nullptr)));
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    scheme_.register_on(context_.get());
    // The two GL policies a window's plan chooses from (WindowPlan::gl).
    //
    // WebKitGTK workaround. Painting without GL compositing, WebKitGTK 2.4x never clears the
    // areas of a transparent page that change: a dial that went away, the frames of its
    // entrance, the ink's moving tip stay in the view's picture and show wherever the window's
    // alpha counts. Composited through GL, every frame starts from a cleared picture; the normal
    // windows' opaque fills paint well without it, which spares the web process some 200 MB
    // where GL is software (llvmpipe). Guarded by the overlay's end-to-end test on picom and KWin
    // (tests/e2e/run: the screenshot around a dismissed dial holds no old dial) and by
    // linux.*Glass* (glass only where the page is composited through GL). When WebKitGTK 2.52
    // ships, run tests/e2e/run with the overlay on NEVER: if no old dial stays, ALWAYS can go.
    settings_ = page_settings(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    overlay_settings_ = page_settings(WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    display_ = std::make_unique<DisplayWatch>();
    display_->subscribe(DisplayListener::windows, [this](const DisplayCapabilities& display) {
        for (auto& w : windows_) w->apply_display(display);
    });
}

LinuxHost::~LinuxHost() {
    if (pointer_patience_) g_source_remove(pointer_patience_);
    accelerators_.detach_all();
    if (first_page_handler_)
        g_signal_handler_disconnect(windows_.front()->view(), first_page_handler_);
    key_presses_.clear();
    windows_.clear();
}

void LinuxHost::create_windows() {
    for (const auto& definition : manifest_.windows) {
        BridgeHooks hooks;
        const std::string label = definition.label;
        hooks.command = [this](CommandCall& call) {
            return command_handler_ && command_handler_(call);
        };
        hooks.hide = [this, label] {
            if (WebWindow* w = find(label)) w->hide();
        };
        hooks.drag = [this, label] {
            if (WebWindow* w = find(label)) w->begin_move_drag();
        };
        hooks.to_main = [this](std::function<void()> task) { queue_.post(std::move(task)); };
        hooks.on_main = [this] { return queue_.on_main_thread(); };
        auto bridge = std::make_unique<PageBridge>(label, manifest_.page_grant, std::move(hooks));
        WindowHooks window_hooks;
        window_hooks.close_requested = [this](const std::string& l) {
            if (close_handler_) close_handler_(l);
        };
        window_hooks.pointer_learnt = [this](const std::string&) { pointer_known(); };
        WebKitWebView* related = windows_.empty() ? nullptr : windows_.front()->view();
        const WindowPlan plan = plan_window(display_->capabilities(), definition);
        WebKitSettings* settings =
            (plan.gl == PageGl::always ? overlay_settings_ : settings_).get();
        auto window = std::make_unique<WebWindow>(made_as(definition), display_->capabilities(),
                                                  context_.get(), related, settings,
                                                  std::move(bridge), std::move(window_hooks));
        accelerators_.attach(window->gtk_window());
        key_presses_.push_back(std::make_unique<ViewKeyPresses>(GTK_WIDGET(window->view())));
        windows_.push_back(std::move(window));
        if (definition.centered) (void)center(label);
    }
    if (windows_.empty()) return;

    // The windows share one web process, which builds their documents one at a time: the first
    // window's page (the overlay's) is ready some 100 ms sooner when the others wait until it
    // has loaded than when all three load together.
    first_page_handler_ = g_signal_connect(windows_.front()->view(), "load-changed",
                                           G_CALLBACK(&LinuxHost::on_first_page_load), this);
    windows_.front()->load_page();
}

WindowDefinition LinuxHost::made_as(const WindowDefinition& definition) {
    // The overlay is laid over a monitor at every showing. A window's new size reaches its page
    // only once the X server has answered, after the page was told that the dial opened, so made
    // at its creation size the first dial would be laid out for that size and then again. Made
    // at the primary monitor's size, it shows there without a resize.
    if (!plan_window(display_->capabilities(), definition).sized_to_primary_monitor)
        return definition;
    const std::optional<Monitor> monitor = primary_monitor();
    if (!monitor) return definition;
    WindowDefinition made = definition;
    // In the page's CSS pixels, as every definition is.
    const double s = scale();
    made.width = std::max(1, static_cast<int>(std::lround(monitor->size.width / s)));
    made.height = std::max(1, static_cast<int>(std::lround(monitor->size.height / s)));
    return made;
}

void LinuxHost::on_first_page_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // A load that failed finishes too, so the other pages never wait on a broken first one.
    if (event == WEBKIT_LOAD_FINISHED) static_cast<LinuxHost*>(self)->load_other_pages();
}

void LinuxHost::load_other_pages() {
    if (!first_page_handler_) return;
    g_signal_handler_disconnect(windows_.front()->view(), first_page_handler_);
    first_page_handler_ = 0;
    for (std::size_t i = 1; i < windows_.size(); ++i) windows_[i]->load_page();
}

WebWindow* LinuxHost::find(std::string_view label) const {
    for (const auto& w : windows_)
        if (w->label() == label) return w.get();
    return nullptr;
}

Result<WebWindow*> LinuxHost::window_or_error(std::string_view label) const {
    // GTK is not thread-safe: a window operation from another thread is refused, and said on
    // standard error, since its caller may drop the error.
    if (!queue_.on_main_thread()) {
        const std::string text = "window " + std::string(label) + " touched off the main thread";
        std::fprintf(stderr, "GyroLune: %s\n", text.c_str());
        return fail(text);
    }
    if (WebWindow* w = find(label)) return w;
    return fail("window not found: " + std::string(label));
}

Display* LinuxHost::xdisplay() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!is_x11(display)) return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

// ---- events

void LinuxHost::deliver(std::string_view window, const std::string& event,
                        const std::string& payload) {
    if (WebWindow* w = find(window)) w->bridge().emit(event, payload);
}

void LinuxHost::emit_to(std::string_view window, std::string_view event, std::string payload_json) {
    std::string label(window), name(event);
    if (queue_.on_main_thread()) {
        deliver(label, name, payload_json);
        return;
    }
    queue_.post([this, label = std::move(label), name = std::move(name),
                 payload = std::move(payload_json)] { deliver(label, name, payload); });
}

void LinuxHost::emit_all(std::string_view event, std::string payload_json) {
    auto all = [this, name = std::string(event), payload = std::move(payload_json)] {
        for (const auto& w : windows_) w->bridge().emit(name, payload);
    };
    if (queue_.on_main_thread())
        all();
    else
        queue_.post(std::move(all));
}

void LinuxHost::set_command_handler(CommandHandler handler) {
    command_handler_ = std::move(handler);
}

// ---- menus

void LinuxHost::set_menu_handler(std::function<void(const std::string& id)> handler) {
    menu_handler_ = std::move(handler);
}

Status LinuxHost::set_app_menu(const std::vector<MenuItem>& items) {
    return accelerators_.set_items(items);
}

Status LinuxHost::create_tray(const std::string& id, const std::string& title,
                              const std::vector<MenuItem>& items) {
    if (Status made = tray_.create(id, title, items); !made.ok()) return made;
    // A tray that comes or goes from now on reaches the core as the item's own event.
    tray_watch_ = std::make_unique<TrayWatch>([this] {
        if (menu_handler_) menu_handler_(std::string(kTrayChangedEvent));
    });
    return ok_status();
}

void LinuxHost::set_tray_item_text(const std::string& item_id, const std::string& text) {
    tray_.set_item_text(item_id, text);
}

void LinuxHost::set_tray_tooltip(const std::string& text) {
    tray_.set_tooltip(text);
}

bool LinuxHost::notify(const std::string& summary, const std::string& body) {
    return send_notification(manifest_.product_name, summary, body);
}

Status LinuxHost::set_tray_icon(std::string_view png, bool template_image) {
    return tray_.set_icon(png, template_image);
}

void LinuxHost::set_close_handler(std::function<void(const std::string& window)> handler) {
    close_handler_ = std::move(handler);
}

void LinuxHost::set_reopen_handler(std::function<void()> handler) {
    reopen_handler_ = std::move(handler);
}

void LinuxHost::reopen() {
    if (reopen_handler_) reopen_handler_();
}

// ---- main loop

void LinuxHost::run_on_main(std::function<void()> task) {
    queue_.post(std::move(task));
}

void LinuxHost::exit(int code) {
    if (quit_) quit_(code);
}

}  // namespace gyrolune::platform::linux_host
