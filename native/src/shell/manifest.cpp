#include "shell/manifest.h"

#ifndef GYROLUNE_BUNDLE_ID
#define GYROLUNE_BUNDLE_ID "org.gyrolune.GyroLune"
#endif
#ifndef GYROLUNE_VERSION
#define GYROLUNE_VERSION "0.1.0"
#endif
#ifndef GYROLUNE_UPDATE_ENDPOINTS
#define GYROLUNE_UPDATE_ENDPOINTS ""
#endif
#ifndef GYROLUNE_UPDATE_PUBKEY
#define GYROLUNE_UPDATE_PUBKEY ""
#endif

namespace gyrolune::shell {

using platform::TitleBarStyle;
using platform::WindowDefinition;

namespace {

std::vector<WindowDefinition> window_definitions() {
    WindowDefinition main;
    main.label = "main";
    main.role = platform::WindowRole::overlay;
    main.title = "GyroLune";
    main.width = 800;
    main.height = 600;
    main.resizable = false;
    main.decorations = false;
    main.transparent = true;
    main.always_on_top = true;
    main.skip_taskbar = true;
    main.accept_first_mouse = true;

    WindowDefinition settings;
    settings.label = "settings";
    settings.title = "GyroLune 设置";
    settings.width = 920;
    settings.height = 680;
    settings.min_width = 780;
    settings.min_height = 560;
    settings.centered = true;
    settings.title_bar_style = TitleBarStyle::overlay;
    settings.hidden_title = true;
    settings.transparent = true;

    WindowDefinition tutorial;
    tutorial.label = "tutorial";
    tutorial.title = "欢迎使用 GyroLune";
    tutorial.width = 900;
    tutorial.height = 600;
    tutorial.centered = true;
    tutorial.resizable = false;
    tutorial.title_bar_style = TitleBarStyle::overlay;
    tutorial.hidden_title = true;
    tutorial.transparent = true;

    return {main, settings, tutorial};
}

}  // namespace

std::vector<std::string> split_endpoints(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
    }
    return out;
}

platform::Manifest build_manifest(std::span<const platform::PageAsset> assets,
                                  std::span<const std::string_view> script_hashes) {
    platform::Manifest m;
    m.product_name = std::string(kProductName);
    m.version = GYROLUNE_VERSION;
    m.bundle_id = GYROLUNE_BUNDLE_ID;
    m.package_name = std::string(kPackageName);
    m.windows = window_definitions();
    m.page_grant = {std::string(kGrantEmit),   std::string(kGrantEmitTo),
                    std::string(kGrantListen), std::string(kGrantUnlisten),
                    std::string(kGrantHide),   std::string(kGrantIsVisible),
                    std::string(kGrantShow),   std::string(kGrantStartDragging)};
    // No signing key is built in: without a configured key the updater has nothing to trust.
    m.updater.endpoints = split_endpoints(GYROLUNE_UPDATE_ENDPOINTS);
    m.updater.pubkey = GYROLUNE_UPDATE_PUBKEY;
    m.assets = assets.data();
    m.asset_count = assets.size();
    m.script_hashes.assign(script_hashes.begin(), script_hashes.end());
    return m;
}

}  // namespace gyrolune::shell
