// Reading the properties other clients put on windows (the window manager's frame extents, an
// application's WM_CLASS and ids): values of any length and content, read without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/desktop_id.h"

namespace gyrolune::platform::linux_host {

// The frame's borders in X pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// A property's value as Xlib hands it over: whether its type is the one asked for, its format
// (8, 16 or 32 bits an item) and its items, which Xlib hands over as longs for format 32.
struct PropertyValue {
    bool expected_type = false;
    int format = 0;
    unsigned long count = 0;
    const long* items = nullptr;
};

// _NET_FRAME_EXTENTS: four CARDINALs left, right, top, bottom. None for any other shape, or when
// a border is outside what an X coordinate can be (0 to 32767).
std::optional<FrameExtents> frame_extents_of(const PropertyValue& value);

// The 32-bit items of a property's bytes as xcb hands them over (in the client's byte order); a
// trailing part of an item is dropped.
std::vector<std::uint32_t> cardinals_of(std::string_view bytes);

// The text of `bytes` from `from` to the first NUL (or the end); empty when `from` is past it.
std::string until_nul(std::string_view bytes, std::size_t from = 0);

// What an application's window says about it: _GTK_APPLICATION_ID and _KDE_NET_WM_DESKTOP_FILE
// (UTF8_STRING), WM_CLASS (instance NUL class NUL).
system::WindowHints window_hints_of(std::string_view gtk_application_id,
                                    std::string_view kde_desktop_file, std::string_view wm_class);

}  // namespace gyrolune::platform::linux_host
