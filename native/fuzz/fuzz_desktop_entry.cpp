// The desktop-entry reader on any file text: the [Desktop Entry] group's keys, an application's
// entry read in a few languages, and the escapes of a string value, which read back to the value
// they were written from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "system/desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    const std::string_view text = fuzz::text_of(data, size);

    bool any_key = false;
    const bool group =
        system::for_each_entry_key(text, [&](std::string_view key, std::string_view value) {
            any_key = true;
            fuzz::check(key.find('\n') == std::string_view::npos &&
                            value.find('\n') == std::string_view::npos,
                        "a key and its value lie on one line");
            fuzz::check(
                system::trim_entry_blanks(key) == key && system::trim_entry_blanks(value) == value,
                "keys and values come trimmed");
            const std::string unescaped = system::unescape_entry_value(value);
            fuzz::check(
                system::unescape_entry_value(system::escape_entry_value(unescaped)) == unescaped,
                "an escaped value reads back to itself", unescaped);
        });
    fuzz::check(group || !any_key, "keys come only from the group");

    static const std::vector<std::vector<std::string>> kLanguages = {
        {}, {"zh_CN", "zh"}, {"de_DE@euro", "de"}};
    static const std::vector<std::string> kDesktops = {"GNOME", "KDE"};
    for (const auto& languages : kLanguages) {
        const auto entry = system::parse_desktop_entry(text, languages);
        fuzz::check(entry.has_value() == group, "an entry is read when the text has the group");
        if (entry) (void)system::should_show(*entry, kDesktops);
    }
    // Any text, written as a value into an entry, reads back as itself.
    const std::string written = "[Desktop Entry]\nName=" + system::escape_entry_value(text) + "\n";
    int values = 0;
    system::for_each_entry_key(written, [&](std::string_view key, std::string_view value) {
        ++values;
        fuzz::check(key == "Name", "the value is the entry's only key", written);
        fuzz::check(system::unescape_entry_value(value) == text, "a written value reads back",
                    written);
    });
    fuzz::check(values == 1, "a written value is one line", written);
    return 0;
}
