// What other clients put on their windows, read as the Linux layer reads it: the window manager's
// _NET_FRAME_EXTENTS in any shape, and any _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE and
// WM_CLASS bytes, matched against a few installed entries. Extents are four borders an X
// coordinate can be, or none; a window that names its application yields a desktop id.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/linux/x11/window_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    using namespace gyrolune::platform::linux_host;
    FuzzedDataProvider in(data, size);

    long items[8] = {};
    PropertyValue extents;
    extents.expected_type = in.ConsumeBool();
    extents.format = in.PickValueInArray({8, 16, 32, 0, 31});
    extents.count = in.ConsumeIntegralInRange<unsigned long>(0, 8);
    for (long& item : items)
        item = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(-2, 40000)
                                : in.ConsumeIntegral<long>();
    extents.items = in.ConsumeBool() ? items : nullptr;
    if (const auto read = frame_extents_of(extents)) {
        fuzz::check(extents.expected_type && extents.format == 32 && extents.count == 4,
                    "only four CARDINALs are frame extents");
        for (const int border : {read->left, read->right, read->top, read->bottom})
            fuzz::check(border >= 0 && border <= 32767, "a border is an X coordinate");
        // What the window sums them into (its frame's size) stays an int.
        fuzz::check(read->left + read->right <= 65534 && read->top + read->bottom <= 65534,
                    "the frame's size is within reach");
    }

    const std::string gtk_id = in.ConsumeRandomLengthString(256);
    const std::string kde_file = in.ConsumeRandomLengthString(256);
    const std::string wm_class = in.ConsumeRemainingBytesAsString();
    fuzz::check(cardinals_of(wm_class).size() == wm_class.size() / 4,
                "every whole item of a property is read");

    const system::WindowHints hints = window_hints_of(gtk_id, kde_file, wm_class);
    for (const std::string* text :
         {&hints.gtk_application_id, &hints.kde_desktop_file, &hints.wm_instance, &hints.wm_class})
        fuzz::check(text->find('\0') == std::string::npos, "a hint ends at its first NUL", *text);
    fuzz::check(wm_class.starts_with(hints.wm_instance), "the instance leads WM_CLASS");

    static const system::AppIndex kIndex = {
        {"org.gnome.Terminal.desktop", ""},
        {"firefox-esr.desktop", "firefox-esr"},
        {"xterm.desktop", "XTerm"},
    };
    const auto id = system::resolve_desktop_id(hints, kIndex);
    auto blank = [](const std::string& s) {
        return s.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (id) {
        fuzz::check(id->ends_with(".desktop"), "a window's application is a desktop id", *id);
        fuzz::check(id->find('\0') == std::string::npos, "a desktop id has no NUL", *id);
    } else {
        fuzz::check(
            blank(hints.gtk_application_id) && blank(hints.wm_instance) && blank(hints.wm_class),
            "a window that names its application yields a desktop id");
    }
    return 0;
}
