#include "platform/linux/app/window_icon.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

Status set_default_window_icon() {
    const std::string_view png = window_icon_png();
    handle::Object<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return fail("the PNG loader of GdkPixbuf is missing");
    handle::Error error;
    const bool read =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                png.size(), error.out()) &&
        gdk_pixbuf_loader_close(loader.get(), error.out());
    if (!read) {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        return fail(std::string("the window icon does not decode: ") +
                    handle::message_of(error, "?"));
    }
    GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
    if (icon == nullptr) return fail("the window icon does not decode");
    // X11 drops an icon list of more than 256 K pixels whole (_NET_WM_ICON is one property): the
    // window manager gets the mark at the sizes it shows, scaled from the 512 × 512 image.
    std::vector<handle::Object<GdkPixbuf>> sizes;
    GList* list = nullptr;
    for (const int size : {256, 128, 64, 48, 32, 24, 16}) {
        sizes.emplace_back(gdk_pixbuf_scale_simple(icon, size, size, GDK_INTERP_HYPER));
        if (sizes.back()) list = g_list_append(list, sizes.back().get());
    }
    if (list == nullptr) return fail("the window icon could not be scaled");
    gtk_window_set_default_icon_list(list);
    g_list_free(list);
    return ok_status();
}

}  // namespace gyrolune::platform::linux_host
