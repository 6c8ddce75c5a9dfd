// The host on GTK3 and WebKitGTK: the manifest's windows with their pages and bridges, monitors and
// the pointer through XRandR, events, menus, the menu-bar item and the main-thread queue.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/base/main_queue.h"
#include "platform/linux/base/x11_types.h"
#include "platform/linux/display/display_watch.h"
#include "platform/linux/host/menus.h"
#include "platform/linux/host/tray.h"
#include "platform/linux/page/page_scheme.h"
#include "platform/linux/page/view_key_presses.h"
#include "platform/linux/window/web_window.h"
#include "platform/linux/x11/x11_monitors.h"
#include "platform/manifest.h"

namespace gyrolune::platform::linux_host {

class LinuxHost final : public Host {
  public:
    // Called on exit(code): the application quits its loop.
    LinuxHost(const Manifest& manifest, std::function<void(int)> quit);
    ~LinuxHost() override;

    // Creates the manifest's windows, hidden, in order. The first window's page starts loading at
    // once, the others' once it has loaded (or failed to).
    void create_windows();
    WebWindow* find(std::string_view label) const;
    const std::vector<std::unique_ptr<WebWindow>>& windows() const { return windows_; }
    MainQueue& queue() { return queue_; }
    // What the display can do, followed for as long as the host lives; the windows hear of every
    // change first (see DisplayWatch).
    DisplayWatch& display() { return *display_; }
    WebKitWebContext* web_context() const { return context_.get(); }
    // Called on the main thread for a relaunch of the application.
    void reopen();
    // At the end of the run: the menu-bar item leaves the desktop, then its image folder is
    // deleted.
    void take_down_tray() {
        tray_watch_.reset();
        tray_.take_down();
    }
    // Only the menu-bar item's image folder, when the display is gone and the process ends.
    void remove_tray_images() { tray_.remove_images(); }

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
    void when_pointer_known(std::string_view window, std::function<void()> then) override;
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
    std::optional<std::string> tray_missing() override { return missing_tray_reason(); }
    bool notify(const std::string& summary, const std::string& body) override;
    void set_close_handler(std::function<void(const std::string& window)> handler) override;
    void set_reopen_handler(std::function<void()> handler) override;
    void run_on_main(std::function<void()> task) override;
    void exit(int code) override;

  private:
    Result<WebWindow*> window_or_error(std::string_view label) const;
    // Before the overlay maps with a picture of the screen beneath it: waits until the windows of
    // ours hidden for it are off the screen.
    void settle_before_backdrop(WebWindow* window);
    // Before the overlay, already shown, is shown again: hides it when its picture of the screen
    // holds a window of ours hidden since, so that showing it takes the picture anew.
    void retake_backdrop(WebWindow* window);
    // The definition a window is made from: the overlay's size is the primary monitor's.
    WindowDefinition made_as(const WindowDefinition& definition);
    Display* xdisplay() const;
    // The monitors as the X server lists them, or as GDK does on Wayland.
    MonitorList monitor_list() const;
    // The window that learns the pointer from its own events (the overlay in a Wayland session).
    WebWindow* own_pointer_window() const;
    // The pointer was learnt, or the wait for it ran out: the waiting summons go on.
    void pointer_known();
    // Device pixels a page's CSS pixel takes: the root window's scale times WebKit's font zoom.
    double scale() const;
    static void on_first_page_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    void load_other_pages();
    void deliver(std::string_view window, const std::string& event, const std::string& payload);

    Manifest manifest_;
    std::function<void(int)> quit_;
    MainQueue queue_;
    PageScheme scheme_;
    handle::Object<WebKitWebContext> context_;
    handle::Object<WebKitSettings> settings_;          // settings and tutorial
    handle::Object<WebKitSettings> overlay_settings_;  // the overlay, GL-composited
    std::vector<std::unique_ptr<WebWindow>> windows_;
    // One per window's view: presses WebKit lets through unsent still reach the page.
    std::vector<std::unique_ptr<ViewKeyPresses>> key_presses_;
    gulong first_page_handler_ = 0;  // on the first window's view until its page has loaded
    CommandHandler command_handler_;
    MenuHandler menu_handler_;
    std::function<void(const std::string&)> close_handler_;
    std::function<void()> reopen_handler_;
    AppMenuAccelerators accelerators_{&menu_handler_};
    TrayIndicator tray_{&menu_handler_};
    std::unique_ptr<TrayWatch> tray_watch_;
    std::unique_ptr<DisplayWatch> display_;
    std::vector<std::function<void()>> pointer_waits_;
    guint pointer_patience_ = 0;
};

}  // namespace gyrolune::platform::linux_host
