// Desktop ids: the one name an application goes by, whether it was picked from the installed
// entries (app identity, per-app dials) or found behind the active window (the front application).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::system {

// The id of an entry from its path relative to its applications folder: "/" becomes "-"
// ("kde/konsole.desktop" is "kde-konsole.desktop").
std::string desktop_id_for(std::string_view relative_path);

// What a top-level window tells about the application behind it.
struct WindowHints {
    std::string gtk_application_id;  // _GTK_APPLICATION_ID, e.g. "org.gnome.Terminal"
    std::string kde_desktop_file;    // _KDE_NET_WM_DESKTOP_FILE, e.g. "org.kde.konsole"
    std::string wm_instance;         // WM_CLASS, first part
    std::string wm_class;            // WM_CLASS, second part
};

// The installed entries a window can be matched against, in folder precedence order.
struct AppIndexEntry {
    std::string id;
    std::string startup_wm_class;
};
using AppIndex = std::vector<AppIndexEntry>;

// The desktop id of a window's application. Candidates in order: the GTK application id, the KDE
// desktop file, an entry whose StartupWMClass equals the WM_CLASS class or instance, the
// lower-cased class and the lower-cased instance (each with ".desktop"). The first candidate that
// names an installed entry wins; when none does, the first candidate; none when the window tells
// nothing.
std::optional<std::string> resolve_desktop_id(const WindowHints& hints, const AppIndex& index);

}  // namespace gyrolune::system
