#include "platform/linux/page/appearance.h"

#include <cctype>
#include <string>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

bool dark_appearance(GtkWidget* widget) {
    GtkSettings* settings = gtk_widget_get_settings(widget);
    if (!settings) return false;
    gboolean prefer_dark = FALSE;
    handle::Chars theme;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 theme.out(), nullptr);
    bool dark = prefer_dark;
    if (theme) {
        std::string name(theme.get());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dark = dark || name.ends_with("-dark") || name.ends_with(":dark");
    }
    return dark;
}

GdkRGBA page_background(GtkWidget* widget) {
    // #1e1e20 and #f5f5f6, the page's --content in its dark and light colours.
    if (dark_appearance(widget)) return {0x1e / 255.0, 0x1e / 255.0, 0x20 / 255.0, 1};
    return {0xf5 / 255.0, 0xf5 / 255.0, 0xf6 / 255.0, 1};
}

}  // namespace gyrolune::platform::linux_host
