// The floor that tests/perf/run holds the app against: a bare GTK + WebKitGTK program with the
// app's windows and web settings and nothing of its own. Three windows share one web process, as
// the app's do: the first is a transparent borderless window over the whole screen (the overlay)
// whose tiny page shows a light disc at the screen's centre; the other two are small opaque
// windows with a line of text. The web context and the views get the settings the app gives its
// own (linux_host.cpp, linux_application.cpp): an ephemeral website data manager, the same
// memory-pressure limit and poll interval, the document-viewer cache model, GL compositing for the
// overlay's view only, layers painted with the CPU.
//
// The summon shortcut (Super+Shift+D, grabbed on the root window over a second connection) shows
// the overlay with the keyboard focus; Escape in it hides it and the focus goes back. The pages
// are loaded once at start, the others after the first, as the app does.
//
// How the overlay is kept and shown is the way (--way, words joined by commas, each overriding
// the default's):
//   screen | dial         over the whole screen, the disc at its centre; or 400 x 400 at the
//                         pointer (clamped to the screen), the disc at its centre
//   map | kept            mapped at the key and unmapped at Escape; or mapped once at start and
//                         kept mapped out of sight, moved to its place at the key and away at
//                         Escape (on Wayland: a layer surface kept mapped, taking no input and
//                         no keyboard, its disc drawn by the page at the toggle)
//   managed | unmanaged   left to the window manager, which hands it the focus; or
//                         override-redirect, taking the focus itself (given back at Escape)
//   gl | nogl             the overlay's page composited through GL, or painted without
// The default, screen,map,managed,gl, is the way the app kept its overlay before it was kept
// mapped.
//
// With --wayland it is a Wayland client instead, as the app is where the compositor offers
// layer-shell: the overlay is a layer surface on the overlay layer over the whole output (through
// gtk-layer-shell, as the app's), taking the keyboard while it shows; the other two windows are
// ordinary ones. A Wayland client grabs no key: the summon is `perf_bare_webkit --toggle`, which
// hands the request to the running program over the session bus and ends, as the app's
// `gyrolune --toggle-dial` does (a GApplication action); Escape or another toggle hides it.
//
// Lines on standard error:
//   [bare] ready             the first page has run its script (the app's "[ui] boot main"); the
//                            overlay then shows for a second, as the app's launch notice does
//   [bare] shown once        that first showing is over
//   [bare] summoned          the shortcut (or, with --wayland, a toggle) was read
//   [bare] focused           the shown overlay has the keyboard focus
//   [bare] dismissed         Escape was read and the overlay hidden
//
//   perf_bare_webkit [--wayland] [--way WORD,WORD...]
//   perf_bare_webkit --toggle
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

constexpr const char* kOverlayPage =
    "<!doctype html><html><head><style>html,body{margin:0;background:transparent}"
    "#disc{position:fixed;left:calc(50% - 60px);top:calc(50% - 60px);width:120px;height:120px;"
    "border-radius:50%;background:#f4f4f8}body.away #disc{display:none}</style></head><body>"
    "<div id=disc></div><script>"
    "window.webkit.messageHandlers.bare.postMessage('ready');</script></body></html>";
constexpr const char* kOtherPage =
    "<!doctype html><html><head><style>body{font:14px sans-serif;background:#fff}</style></head>"
    "<body><p>bare</p></body></html>";

// How the overlay is kept and shown (see --way above).
struct Way {
    bool dial_sized = false;
    bool kept = false;
    bool managed = true;
    bool gl = true;
};

constexpr int kDialSide = 400;
// Where a kept X11 overlay waits, out of every screen.
constexpr int kAway = -20000;

bool parse_way(const char* text, Way& way) {
    std::stringstream words(text);
    for (std::string word; std::getline(words, word, ',');) {
        if (word == "screen" || word == "dial")
            way.dial_sized = word == "dial";
        else if (word == "map" || word == "kept")
            way.kept = word == "kept";
        else if (word == "managed" || word == "unmanaged")
            way.managed = word == "managed";
        else if (word == "gl" || word == "nogl")
            way.gl = word == "gl";
        else
            return false;
    }
    return true;
}

struct Bare {
    Way way;
    bool shown = false;
    Window focus_before = 0;  // who had the keyboard before an unmanaged overlay took it
    WebKitWebContext* context = nullptr;
    GtkWidget* windows[3] = {};
    WebKitWebView* views[3] = {};
    Display* keys = nullptr;
    KeyCode d_key = 0;
    bool ready = false;
    bool wayland = false;
};

constexpr const char* kInstanceId = "org.gyrolune.PerfBare";

void line(const char* text) {
    std::fprintf(stderr, "[bare] %s\n", text);
    std::fflush(stderr);
}

WebKitSettings* settings_with(WebKitHardwareAccelerationPolicy policy) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, policy);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    return settings;
}

Display* xdisplay() {
    return gdk_x11_get_default_xdisplay();
}

// Where the overlay shows: the screen's top-left, or the dial's square at the pointer.
GdkPoint overlay_place(Bare& bare) {
    if (!bare.way.dial_sized) return {0, 0};
    Display* dpy = xdisplay();
    Window root = DefaultRootWindow(dpy), child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy, root, &root, &child, &x, &y, &wx, &wy, &mask);
    const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
    return {std::clamp(x - kDialSide / 2, 0, std::max(0, w - kDialSide)),
            std::clamp(y - kDialSide / 2, 0, std::max(0, h - kDialSide))};
}

void set_input(GtkWidget* window, bool takes_input) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (takes_input) {
        gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
        return;
    }
    cairo_region_t* none = cairo_region_create();
    gdk_window_input_shape_combine_region(gdk, none, 0, 0);
    cairo_region_destroy(none);
}

void set_disc_shown(Bare& bare, bool shown) {
    webkit_web_view_evaluate_javascript(
        bare.views[0],
        shown ? "document.body.classList.remove('away')" : "document.body.classList.add('away')",
        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// An unmanaged overlay takes the keyboard itself; no window manager hands it over.
void take_focus(Bare& bare, guint32 time) {
    GdkWindow* gdk = gtk_widget_get_window(bare.windows[0]);
    Display* dpy = xdisplay();
    int revert = 0;
    XGetInputFocus(dpy, &bare.focus_before, &revert);
    gdk_window_raise(gdk);
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XSetInputFocus(dpy, GDK_WINDOW_XID(gdk), RevertToParent, time ? time : CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

void give_focus_back(Bare& bare) {
    if (bare.way.managed || bare.wayland) return;
    Display* dpy = xdisplay();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XSetInputFocus(dpy, bare.focus_before ? bare.focus_before : PointerRoot, RevertToPointerRoot,
                   CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

// Shows the overlay, with the keyboard or without.
void show_overlay(Bare& bare, bool focused, guint32 time) {
    GtkWindow* w = GTK_WINDOW(bare.windows[0]);
    bare.shown = true;
    if (bare.wayland) {
        gtk_layer_set_keyboard_mode(w, focused ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                               : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
        if (bare.way.kept) {
            set_input(bare.windows[0], true);
            set_disc_shown(bare, true);
        }
        gtk_widget_show(bare.windows[0]);
        return;
    }
    const GdkPoint at = overlay_place(bare);
    gtk_window_move(w, at.x, at.y);
    gtk_widget_show(bare.windows[0]);
    if (!focused) return;
    if (bare.way.managed)
        gtk_window_present_with_time(w, time);
    else
        take_focus(bare, time);
}

void hide_overlay(Bare& bare) {
    bare.shown = false;
    if (!bare.way.kept) {
        gtk_widget_hide(bare.windows[0]);
    } else if (bare.wayland) {
        set_disc_shown(bare, false);
        set_input(bare.windows[0], false);
        gtk_layer_set_keyboard_mode(GTK_WINDOW(bare.windows[0]),
                                    GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    } else {
        gtk_window_move(GTK_WINDOW(bare.windows[0]), kAway, kAway);
    }
    give_focus_back(bare);
}

gboolean hide_first_showing(gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    hide_overlay(*bare);
    line("shown once");
    return G_SOURCE_REMOVE;
}

void toggle_overlay(Bare& bare, guint32 time) {
    line("summoned");
    if (bare.shown)
        hide_overlay(bare);
    else
        show_overlay(bare, true, time);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    if (bare->ready) return;
    bare->ready = true;
    line("ready");
    // The app shows its overlay once at start (the launch notice), which sets up the view's GL
    // compositing; so does this, for a second, without the focus.
    show_overlay(*bare, false, GDK_CURRENT_TIME);
    g_timeout_add(1000, &hide_first_showing, bare);
}

void on_first_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* bare = static_cast<Bare*>(data);
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_first_loaded), data);
    for (int i = 1; i < 3; ++i) webkit_web_view_load_html(bare->views[i], kOtherPage, nullptr);
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    if (event->keyval != GDK_KEY_Escape || !bare->shown) return FALSE;
    hide_overlay(*bare);
    line("dismissed");
    return TRUE;
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
    if (static_cast<Bare*>(data)->shown) line("focused");
    return FALSE;
}

gboolean on_keys_readable(gint, GIOCondition, gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    while (XPending(bare->keys)) {
        XEvent event;
        XNextEvent(bare->keys, &event);
        if (event.type != KeyPress || event.xkey.keycode != bare->d_key) continue;
        toggle_overlay(*bare, static_cast<guint32>(event.xkey.time));
    }
    return G_SOURCE_CONTINUE;
}

void on_toggle_action(GSimpleAction*, GVariant*, gpointer data) {
    toggle_overlay(*static_cast<Bare*>(data), GDK_CURRENT_TIME);
}

// The Wayland summon: a GApplication on the session bus whose "toggle" action toggles the
// overlay. With `remote`, hands the action to the running one and answers whether that went out.
GApplication* claim_instance(Bare* bare, bool remote) {
    GApplication* app = g_application_new(kInstanceId, G_APPLICATION_DEFAULT_FLAGS);
    GSimpleAction* action = g_simple_action_new("toggle", nullptr);
    if (bare) g_signal_connect(action, "activate", G_CALLBACK(&on_toggle_action), bare);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    g_object_unref(action);
    if (!g_application_register(app, nullptr, nullptr) ||
        g_application_get_is_remote(app) != remote) {
        g_object_unref(app);
        return nullptr;
    }
    if (remote) {
        g_action_group_activate_action(G_ACTION_GROUP(app), "toggle", nullptr);
        if (GDBusConnection* bus = g_application_get_dbus_connection(app))
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return app;
}

// Lays the overlay over the whole output on the overlay layer, as the app's (layer_surface.cpp).
void make_layer(GtkWindow* w) {
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "bare");
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    for (const GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                         GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
        gtk_layer_set_anchor(w, edge, TRUE);
    gtk_layer_set_exclusive_zone(w, -1);
}

bool grab_shortcut(Bare& bare) {
    bare.keys = XOpenDisplay(nullptr);
    if (!bare.keys) return false;
    bare.d_key = XKeysymToKeycode(bare.keys, XK_d);
    const Window root = DefaultRootWindow(bare.keys);
    for (unsigned lock :
         {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(bare.keys, bare.d_key, Mod4Mask | ShiftMask | lock, root, False, GrabModeAsync,
                 GrabModeAsync);
    XSync(bare.keys, False);
    g_unix_fd_add(ConnectionNumber(bare.keys), G_IO_IN, &on_keys_readable, &bare);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--toggle") == 0) {
        GApplication* remote = claim_instance(nullptr, true);
        if (!remote) line("no bare program running to toggle");
        return remote ? 0 : 1;
    }
    // As the app (linux_application.cpp): the web process paints with the CPU and collects its
    // script garbage past 8 MB.
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
    g_setenv("JSC_largeHeapSize", "8388608", FALSE);
    Bare bare;
    bool wayland = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wayland") == 0) {
            wayland = true;
        } else if (std::strcmp(argv[i], "--way") == 0 && i + 1 < argc &&
                   parse_way(argv[i + 1], bare.way)) {
            ++i;
        } else {
            line(
                "usage: perf_bare_webkit [--wayland] [--way "
                "screen|dial,map|kept,managed|unmanaged,gl|nogl]");
            return 2;
        }
    }
    gdk_set_allowed_backends(wayland ? "wayland" : "x11");
    gtk_init(&argc, &argv);
    bare.wayland = wayland;
    GApplication* instance = nullptr;
    if (wayland && !(instance = claim_instance(&bare, false))) {
        line("cannot claim the session bus name (one running already?)");
        return 1;
    }

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, 200);
    webkit_memory_pressure_settings_set_poll_interval(pressure, 5);
    bare.context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    g_object_unref(data);
    webkit_web_context_set_cache_model(bare.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* overlay_settings =
        settings_with(bare.way.gl ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                  : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitSettings* other_settings = settings_with(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    GdkScreen* screen = gdk_screen_get_default();
    for (int i = 0; i < 3; ++i) {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* w = GTK_WINDOW(window);
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        if (i == 0) {
            gtk_window_set_title(w, "bare overlay");
            gtk_window_set_decorated(w, FALSE);
            gtk_window_set_keep_above(w, TRUE);
            gtk_window_set_skip_taskbar_hint(w, TRUE);
            gtk_window_set_skip_pager_hint(w, TRUE);
            if (wayland) {
                make_layer(w);
            } else {
                Display* dpy = xdisplay();
                const bool dial = bare.way.dial_sized;
                gtk_window_set_default_size(
                    w, dial ? kDialSide : DisplayWidth(dpy, DefaultScreen(dpy)),
                    dial ? kDialSide : DisplayHeight(dpy, DefaultScreen(dpy)));
                // Put where it is asked to be, by a window manager too.
                GdkGeometry unused{};
                gtk_window_set_geometry_hints(w, nullptr, &unused, GDK_HINT_USER_POS);
                gtk_window_move(w, 0, 0);
            }
            if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen))
                gtk_widget_set_visual(window, rgba);
            gtk_widget_set_app_paintable(window, TRUE);
            g_signal_connect(content, "script-message-received::bare", G_CALLBACK(&on_message),
                             &bare);
            webkit_user_content_manager_register_script_message_handler(content, "bare");
            g_signal_connect(window, "key-press-event", G_CALLBACK(&on_key), &bare);
            g_signal_connect(window, "focus-in-event", G_CALLBACK(&on_focus_in), &bare);
        } else {
            gtk_window_set_title(w, i == 1 ? "bare settings" : "bare tutorial");
            gtk_window_set_default_size(w, 640, 480);
        }
        WebKitWebView* view =
            i == 0 ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", bare.context,
                                                  "user-content-manager", content, "settings",
                                                  overlay_settings, nullptr))
                   : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view",
                                                  bare.views[0], "user-content-manager", content,
                                                  "settings", other_settings, nullptr));
        g_object_unref(content);
        if (i == 0) {
            GdkRGBA clear{0, 0, 0, 0};
            webkit_web_view_set_background_color(view, &clear);
        }
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        gtk_widget_show(GTK_WIDGET(view));
        gtk_widget_realize(window);
        if (i == 0 && !wayland && !bare.way.managed)
            gdk_window_set_override_redirect(gtk_widget_get_window(window), TRUE);
        if (i == 0 && wayland && bare.way.kept) set_input(window, false);
        bare.windows[i] = window;
        bare.views[i] = view;
    }
    if (!wayland && !grab_shortcut(bare)) {
        line("cannot open a second X connection for the shortcut");
        return 1;
    }
    g_signal_connect(bare.views[0], "load-changed", G_CALLBACK(&on_first_loaded), &bare);
    webkit_web_view_load_html(bare.views[0], kOverlayPage, nullptr);
    gtk_main();
    if (instance) g_object_unref(instance);
    return 0;
}
