// The fixed description of the application that the platform turns into windows and a page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::platform {

enum class TitleBarStyle { standard, overlay };

// What a window is for: laid over the desktop (the dial, the ink, the gesture badge and the
// launch notice share it) or a normal window of its own (settings, tutorial). How each is made
// on a given display is its plan (window_plan.h).
enum class WindowRole { normal, overlay };

struct WindowDefinition {
    std::string label;
    WindowRole role = WindowRole::normal;
    std::string title;
    std::string page = "index.html";
    int width = 800;
    int height = 600;
    std::optional<int> min_width, min_height;
    bool centered = false;
    bool resizable = true;
    bool decorations = true;
    TitleBarStyle title_bar_style = TitleBarStyle::standard;
    bool hidden_title = false;
    bool transparent = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool accept_first_mouse = false;
    bool visible = false;
    bool focus = true;
    bool shadow = true;
};

// One embedded page file: its key ("/index.html") and its content as one Brotli stream.
struct PageAsset {
    std::string_view key;
    std::string_view brotli;
};

struct UpdaterConfig {
    std::vector<std::string> endpoints;
    std::string pubkey;
};

struct Manifest {
    std::string product_name;
    std::string version;
    std::string bundle_id;
    std::string package_name;
    std::vector<WindowDefinition> windows;  // created in this order
    std::vector<std::string> page_grant;    // framework operations the page may call
    UpdaterConfig updater;
    const PageAsset* assets = nullptr;
    std::size_t asset_count = 0;
    // "'sha256-<Base64>'" of each script module of the page, sorted by file name; no policy uses
    // them.
    std::vector<std::string> script_hashes;
};

}  // namespace gyrolune::platform
