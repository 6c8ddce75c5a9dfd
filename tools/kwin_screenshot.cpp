// A screenshot of KWin's whole workspace as a PNG file, for the tests under
// tools/with-kwin-wayland: KWin's org.kde.KWin.ScreenShot2 on the session bus, which writes the
// raw image into a pipe it is handed and answers with its size and format.
//
//   kwin_screenshot OUT.png
//
// KWin serves only the programs a desktop file trusts, or everyone when it runs with
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 (as the rig runs it).
#include <cairo.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// QImage's formats that hold one native 0xAARRGGBB word a pixel, as cairo's ARGB32 does.
constexpr uint32_t kRgb32 = 4, kArgb32 = 5, kArgb32Premultiplied = 6;

uint32_t result_uint(GVariant* results, const char* key) {
    uint32_t value = 0;
    g_variant_lookup(results, key, "u", &value);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwin_screenshot OUT.png\n");
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "kwin_screenshot: no session bus: %s\n", error->message);
        return 1;
    }
    int ends[2];
    if (pipe(ends) != 0) return 1;
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the write end

    // KWin writes the image after it answers: read it meanwhile, until KWin closes its end or
    // writes nothing for ten seconds (a KWin that keeps its end open must not hang the test).
    std::vector<unsigned char> data;
    std::thread reader([&] {
        unsigned char chunk[65536];
        pollfd readable{ends[0], POLLIN, 0};
        while (poll(&readable, 1, 10000) > 0) {
            const ssize_t n = read(ends[0], chunk, sizeof chunk);
            if (n <= 0) break;
            data.insert(data.end(), chunk, chunk + n);
        }
    });
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(TRUE));
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureWorkspace", g_variant_new("(a{sv}h)", &options, 0), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, 10000, fds, nullptr, nullptr, &error);
    g_object_unref(fds);  // KWin holds its own copy of the write end now
    if (!reply) {
        // Said before the reader ends: KWin may hold its end of the pipe open a while.
        std::fprintf(stderr, "kwin_screenshot: KWin took no screenshot: %s\n", error->message);
        reader.join();
        close(ends[0]);
        return 1;
    }
    reader.join();
    close(ends[0]);
    GVariant* results = g_variant_get_child_value(reply, 0);
    const uint32_t width = result_uint(results, "width"), height = result_uint(results, "height");
    const uint32_t stride = result_uint(results, "stride"), format = result_uint(results, "format");
    g_variant_unref(results);
    g_variant_unref(reply);
    if (format != kRgb32 && format != kArgb32 && format != kArgb32Premultiplied) {
        std::fprintf(stderr, "kwin_screenshot: an image in QImage format %u\n", format);
        return 1;
    }
    if (width == 0 || data.size() < static_cast<size_t>(stride) * height) {
        std::fprintf(stderr, "kwin_screenshot: %zu bytes for %ux%u\n", data.size(), width, height);
        return 1;
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        data.data(), format == kRgb32 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride));
    const cairo_status_t written = cairo_surface_write_to_png(image, argv[1]);
    cairo_surface_destroy(image);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "kwin_screenshot: %s: %s\n", argv[1], cairo_status_to_string(written));
        return 1;
    }
    g_object_unref(bus);
    return 0;
}
