#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/app/linux_application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include "log/log.h"
#include "platform/linux/app/single_instance.h"
#include "platform/linux/app/unbound_shortcut.h"
#include "platform/linux/app/window_icon.h"
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/input/event_source_x11_errors.h"
#include "platform/linux/page/engine_environment.h"
#include "platform/linux/portal/portal_global_shortcut.h"
#include "platform/linux/portal/portal_registry.h"
#include "platform/linux/wayland/connection.h"

namespace gyrolune::platform {

namespace {

// Each task on a thread of its own; the application's tasks are few and short-lived.
class ThreadExecutor final : public Executor {
  public:
    void spawn(std::function<void()> task) override { std::thread(std::move(task)).detach(); }
};

}  // namespace

namespace linux_host {

Status open_display() {
    static std::optional<std::string> outcome;  // GTK opens its display once per process
    if (!outcome) {
        // A Wayland client only where the overlay can be laid over every window; elsewhere X11,
        // through XWayland in a Wayland session.
        const auto globals = linux_wayland::read_compositor_globals();
        const bool wayland = globals && globals->layer_shell;
        gdk_set_allowed_backends(wayland ? "wayland" : "x11");
        const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
        const char* name = g_getenv(variable);
        if (!name || !*name)
            outcome = std::string("no X display: DISPLAY is not set");
        else if (!gtk_init_check(nullptr, nullptr))
            outcome = std::string(wayland ? "cannot open the Wayland display "
                                          : "cannot open the X display ") +
                      name;
        else
            outcome = "";
        if (outcome->empty() && wayland_session())
            gesture::log_line(wayland ? "display: a Wayland client (the compositor offers "
                                        "layer-shell)"
                                      : "display: an X11 client through XWayland (the "
                                        "compositor offers no layer-shell)");
    }
    if (!outcome->empty()) return fail(*outcome);
    return ok_status();
}

// The summon shortcut's service: in a Wayland session the desktop portal's global shortcuts where
// the desktop has them, else (and until the portal answered) the X key grab (which XWayland honours
// only while an X11 window has the focus: the panes say so and point to the toggle command), else,
// for a Wayland client, nothing but the toggle command bound in the desktop's settings.
Result<std::unique_ptr<GlobalShortcut>> summon_shortcut_service() {
    GdkDisplay* gdk = gdk_display_get_default();
    std::unique_ptr<GlobalShortcut> local;
    if (is_x11(gdk)) {
        auto x11 = X11GlobalShortcut::open(gdk_display_get_name(gdk));
        if (!x11.ok()) return fail(x11.error());
        local = std::move(x11).value();
    } else {
        // A Wayland client: nothing can take a key for it but the desktop.
        local = std::make_unique<UnboundShortcut>();
    }
    if (!wayland_session()) return local;
    handle::Error error;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
    auto service = linux_portal::PortalGlobalShortcut::open(bus, std::move(local));
    if (bus != nullptr) g_object_unref(bus);
    return service;
}

Result<std::unique_ptr<LinuxApplication>> LinuxApplication::build(const Manifest& manifest,
                                                                  LinuxOptions options) {
    static bool named = false;  // GLib takes these names once per process
    if (!named) {
        named = true;
        if (!manifest.package_name.empty() && !g_get_prgname())
            g_set_prgname(manifest.package_name.c_str());
        if (!manifest.product_name.empty()) g_set_application_name(manifest.product_name.c_str());
    }
    // A current desktop portal serves a program outside a sandbox once it knows its app id.
    linux_portal::set_host_app_id(manifest.bundle_id);
    // The web engine's tuning: read by its processes as they start, so set before the first view
    // exists (and before GTK starts threads of its own).
    set_engine_environment();
    Status display = open_display();
    if (!display.ok()) return fail(display.error());
    if (Status icon = set_default_window_icon(); !icon.ok()) gesture::log_line(icon.error());

    std::unique_ptr<LinuxApplication> app(new LinuxApplication());
    // The process entry claimed the instance before anything was built: take it over.
    if (GApplication* claimed = take_claimed_instance()) {
        app->gapp_.reset(claimed);
        app->pending_request_ = take_claimed_request();
    } else if (options.single_instance && g_application_id_is_valid(manifest.bundle_id.c_str())) {
        app->gapp_.reset(
            g_application_new(manifest.bundle_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
        handle::Error error;
        if (!g_application_register(app->gapp_.get(), nullptr, error.out())) {
            // Without a session bus there is no single instance; the application still runs.
            gesture::log_line(std::string("single instance unavailable: ") +
                              handle::message_of(error, "?"));
            app->gapp_.reset();
        } else if (g_application_get_is_remote(app->gapp_.get())) {
            app->secondary_ = true;
        }
    }

    LinuxApplication* self = app.get();
    app->host_ = std::make_unique<LinuxHost>(manifest, [self](int code) { self->quit(code); });
    app->glass_ = std::make_unique<LinuxGlass>(*app->host_);
    auto shortcut = summon_shortcut_service();
    if (!shortcut.ok()) return fail(shortcut.error());
    app->shortcut_ = std::move(shortcut).value();

    if (app->gapp_ && !app->secondary_) {
        g_signal_connect(app->gapp_.get(), "activate",
                         G_CALLBACK(+[](GApplication*, gpointer data) {
                             static_cast<LinuxApplication*>(data)->host_->reopen();
                         }),
                         self);
    }
    return app;
}

LinuxApplication::~LinuxApplication() {
    linux_host::on_application_display_lost(nullptr, {});
    set_instance_request_handler({});
}

void LinuxApplication::set_request_handler(std::function<void(const std::string& name)> handler) {
    set_instance_request_handler(std::move(handler));
}

Clock& LinuxApplication::clock() {
    return system_clock();
}

Executor& LinuxApplication::executor() {
    static ThreadExecutor executor;
    return executor;
}

void LinuxApplication::quit(int code) {
    if (!exit_code_) exit_code_ = code;
    if (loop_) g_main_loop_quit(loop_.get());
}

int LinuxApplication::run(std::function<void()> setup) {
    if (secondary_) {
        // The running instance shows itself; this one has nothing more to do.
        g_application_activate(gapp_.get());
        if (GDBusConnection* bus = g_application_get_dbus_connection(gapp_.get()))
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        return 0;
    }
    host_->create_windows();
    // A display that goes away ends the process from inside GDK: the menu-bar image folder goes
    // first.
    GdkDisplay* display = gdk_display_get_default();
    if (is_x11(display))
        linux_host::on_application_display_lost(GDK_DISPLAY_XDISPLAY(display),
                                                [this] { host_->remove_tray_images(); });
    loop_.reset(g_main_loop_new(nullptr, FALSE));
    // Setup runs once the loop is running, before anything else the loop would do; the request this
    // start was made with follows it at once, before any page has asked for anything (a dial waits
    // there until the overlay's page listens).
    auto* task = new std::function<void()>([this, setup = std::move(setup)] {
        if (setup) setup();
        const std::string name = std::exchange(pending_request_, {});
        if (!name.empty() && !exit_code_ && gapp_)
            g_action_group_activate_action(G_ACTION_GROUP(gapp_.get()), name.c_str(), nullptr);
    });
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto* f = static_cast<std::function<void()>*>(data);
            if (*f) (*f)();
            return G_SOURCE_REMOVE;
        },
        task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    // A request to end the process (a session ending, kill, Ctrl+C in a terminal) ends the run
    // as "退出" does, so that the run's end below happens for it too.
    std::vector<guint> end_requests;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        end_requests.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                static_cast<LinuxApplication*>(self)->quit(0);
                return G_SOURCE_CONTINUE;
            },
            this));
    }
    if (!exit_code_) g_main_loop_run(loop_.get());
    // Work handed over before the exit still runs; then the windows and the menu-bar item go. The
    // process ends without destroying the host, so what it would leave behind goes here: the item
    // first, then its image, which the item may draw until it is gone. Should the display be gone
    // already (the session ends), GDK ends the process at the first word to it, and the display's
    // loss takes the image folder with it. A second request to end meanwhile is taken like the
    // first: the end signals keep their handlers until the folder is gone.
    host_->queue().run_pending();
    for (const auto& w : host_->windows()) w->hide();
    host_->take_down_tray();
    for (const guint source : end_requests) g_source_remove(source);
    return exit_code_.value_or(0);
}

}  // namespace linux_host

Result<std::unique_ptr<Application>> build_application(const Manifest& manifest) {
    auto app = linux_host::LinuxApplication::build(manifest, {});
    if (!app.ok()) return fail(app.error());
    return std::unique_ptr<Application>(std::move(app).value());
}

}  // namespace gyrolune::platform
