// Opening with the desktop's default handlers through GIO: never a shell, never a URI built by
// hand.
#include <gdk/gdk.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>

#include "log/log.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/page/engine_environment.h"
#include "platform/linux/system/system_parts.h"
#include "system/installed_apps.h"
#include "system/texts.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_system {
namespace {

namespace text = system::text;

using handle::Chars;
using handle::Object;

// The browser's entry when the desktop names no default one.
constexpr std::string_view kStockBrowserEntry = "/usr/share/applications/firefox-esr.desktop";

class GioOpener : public Opener {
  public:
    GioOpener(Apps& apps, std::thread::id main_thread) : apps_(apps), main_thread_(main_thread) {}

    Result<std::string> open_url(const std::string& url) override {
        const char* scheme = g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr)
                                 ? g_uri_peek_scheme(url.c_str())
                                 : nullptr;
        if (!scheme) return fail(text::bad_url(url));
        return launch_default(url, url, [&] { return text::no_scheme_handler(scheme); });
    }

    Result<std::string> open_path(const std::string& path) override {
        if (std::string_view(path).ends_with(kAppEntrySuffix)) return launch_entry(path);
        const Object<GFile> file(g_file_new_for_path(path.c_str()));
        const Chars uri(g_file_get_uri(file.get()));
        if (!uri) return fail(text::cannot_open(path));
        return launch_default(uri.get(), path, [&] {
            const bool folder = g_file_query_file_type(file.get(), G_FILE_QUERY_INFO_NONE,
                                                       nullptr) == G_FILE_TYPE_DIRECTORY;
            return std::string(folder ? text::kNoFolderHandler : text::kNoFileHandler);
        });
    }

    // The browser is launched from its entry file, so the application-folder rule of open_path
    // holds for it too.
    Result<std::string> open_builtin(BuiltinApp app, const std::string& display_name) override {
        if (app == BuiltinApp::browser) return open_path(browser_entry(default_browser_entry()));
        const Object<GAppInfo> handler = builtin_handler(app, display_name);
        if (!handler) return fail(text::no_such_app(display_name));
        if (!launch(handler.get())) return fail(text::cannot_open(display_name));
        return std::string(text::kOk);
    }

  private:
    // A launch context without the web engine's tuning, with startup notification when GDK is in
    // use on this (main) thread.
    Object<GAppLaunchContext> launch_context() {
        GdkDisplay* display =
            std::this_thread::get_id() == main_thread_ ? gdk_display_get_default() : nullptr;
        Object<GAppLaunchContext> context(
            display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display))
                    : g_app_launch_context_new());
        linux_host::keep_engine_environment_out(context.get());
        return context;
    }

    // Hands `uri` to its default handler. A failure tells what could not be opened (`shown`) and
    // why, where GIO's answer says: nothing there, or no handler (`no_handler()` names which);
    // another reason goes to the log in GIO's words.
    template <typename NoHandler>
    Result<std::string> launch_default(const std::string& uri, const std::string& shown,
                                       NoHandler no_handler) {
        const Object<GAppLaunchContext> context = launch_context();
        handle::Error error;
        if (g_app_info_launch_default_for_uri(uri.c_str(), context.get(), error.out()))
            return std::string(text::kOk);
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
            return fail(text::cannot_open(shown, text::kNotThere));
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
            return fail(text::cannot_open(shown, no_handler()));
        gesture::log_line("open FAILED: " +
                          utf8::escape_control(shown + ": " + handle::message_of(error)));
        return fail(text::cannot_open(shown));
    }

    bool launch(GAppInfo* app) {
        const Object<GAppLaunchContext> context = launch_context();
        return g_app_info_launch(app, nullptr, context.get(), nullptr);
    }

    // An entry is launched only from inside the application folders: an entry file anywhere else
    // (a download, say) could run any command.
    Result<std::string> launch_entry(const std::string& path) {
        auto env = apps_.environment();
        if (!system::locate_entry(env, path))
            return fail(text::cannot_open(path, text::kNotAnApplicationFolder));
        auto data = system::read_entry_file(path);
        if (!data) return fail(text::cannot_open(path, data.error()));
        const handle::KeyFile keys(g_key_file_new());
        if (!g_key_file_load_from_data(keys.get(), data->data(), data->size(), G_KEY_FILE_NONE,
                                       nullptr))
            return fail(text::cannot_open(path, text::kNotAnEntry));
        // From here on the entry is told by its name, as the dial and the settings show it.
        const std::string shown = entry_name(keys.get()).value_or(path);
        if (std::optional<std::string> program = missing_entry_program(keys.get()))
            return fail(text::cannot_open(shown, text::missing_program(*program)));
        Object<GAppInfo> app(G_APP_INFO(g_desktop_app_info_new_from_keyfile(keys.get())));
        // Hidden: deleted, by the desktop-entry rules, and so never listed (load_launchable_entry).
        if (!app || g_desktop_app_info_get_is_hidden(G_DESKTOP_APP_INFO(app.get())))
            return fail(text::cannot_open(shown, text::kNotAnEntry));
        if (!launch(app.get())) {
            const bool in_terminal = g_key_file_get_boolean(
                keys.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TERMINAL, nullptr);
            return fail(in_terminal ? text::cannot_open(shown, text::kNoTerminal)
                                    : text::cannot_open(shown));
        }
        return std::string(text::kOk);
    }

    // The entry's Name in the user's language, when it has a usable one.
    static std::optional<std::string> entry_name(GKeyFile* keys) {
        const Chars name(g_key_file_get_locale_string(
            keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
        if (!name || !g_utf8_validate(name.get(), -1, nullptr)) return std::nullopt;
        std::string text(utf8::trim(name.get()));
        if (text.empty()) return std::nullopt;
        return text;
    }

    // The program an entry names (TryExec, else the first word of Exec) when it is not there: an
    // absolute path that is no executable file, or a name the search path does not have.
    static std::optional<std::string> missing_entry_program(GKeyFile* keys) {
        const auto value = [keys](const char* key) {
            return Chars(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr));
        };
        std::string program;
        if (const Chars try_exec = value(G_KEY_FILE_DESKTOP_KEY_TRY_EXEC); try_exec) {
            program = try_exec.get();
        } else if (const Chars exec = value(G_KEY_FILE_DESKTOP_KEY_EXEC); exec) {
            gchar** argv = nullptr;
            if (g_shell_parse_argv(exec.get(), nullptr, &argv, nullptr) && argv[0])
                program = argv[0];
            g_strfreev(argv);
        }
        if (program.empty()) return std::nullopt;
        if (Chars(g_find_program_in_path(program.c_str()))) return std::nullopt;
        return program;
    }

    // Music and notes are the default handlers of an MP3 and of plain text.
    static Object<GAppInfo> builtin_handler(BuiltinApp app, const std::string& display_name) {
        switch (app) {
            case BuiltinApp::music:
                return Object<GAppInfo>(g_app_info_get_default_for_type("audio/mpeg", FALSE));
            case BuiltinApp::notes:
                return Object<GAppInfo>(g_app_info_get_default_for_type("text/plain", FALSE));
            case BuiltinApp::terminal:
                return terminal(display_name);
            case BuiltinApp::browser:
                break;  // opened by its entry file
        }
        return {};
    }

    // The entry file of the https handler, when it is one.
    static std::optional<std::string> default_browser_entry() {
        const Object<GAppInfo> app(g_app_info_get_default_for_uri_scheme("https"));
        if (!app || !G_IS_DESKTOP_APP_INFO(app.get())) return std::nullopt;
        const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app.get()));
        if (!file || !std::string_view(file).ends_with(kAppEntrySuffix)) return std::nullopt;
        return std::string(file);
    }

    // The system's terminal: the x-terminal-emulator alternative.
    static Object<GAppInfo> terminal(const std::string& display_name) {
        const Chars program(g_find_program_in_path("x-terminal-emulator"));
        if (!program) return {};
        const Chars quoted(g_shell_quote(program.get()));  // parsed as one word, never by a shell
        return Object<GAppInfo>(g_app_info_create_from_commandline(
            quoted.get(), display_name.c_str(), G_APP_INFO_CREATE_NONE, nullptr));
    }

    Apps& apps_;
    std::thread::id main_thread_;
};

}  // namespace

std::string browser_entry(const std::optional<std::string>& https_handler_entry) {
    return https_handler_entry ? *https_handler_entry : std::string(kStockBrowserEntry);
}

std::unique_ptr<Opener> make_opener(Apps& apps, std::thread::id main_thread) {
    return std::make_unique<GioOpener>(apps, main_thread);
}

}  // namespace gyrolune::platform::linux_system
