// The summon-shortcut grammar on any text: an accelerator or a message. An accepted shortcut has a
// modifier and a key of the key table, and its parts in another letter case or order of modifiers
// do not change what it means.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/key_table.h"
#include "fuzz_check.h"
#include "shortcut/parse_shortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    const std::string_view text = fuzz::text_of(data, size);
    auto parsed = shortcut::parse_shortcut(text);
    if (!parsed.ok()) {
        fuzz::check(!parsed.error().empty(), "a refused shortcut names its fault");
        return 0;
    }
    const platform::Accelerator& a = parsed.value();
    fuzz::check(a.control || a.alt || a.shift || a.super, "an accepted shortcut has a modifier",
                text);
    fuzz::check(custom_action::find_key_by_event_code(a.code).has_value(),
                "an accepted shortcut names a key of the key table", a.code);

    // The key name in any ASCII case means the same key.
    const std::size_t plus = text.rfind('+');
    fuzz::check(plus != std::string_view::npos, "an accepted shortcut has two parts", text);
    std::string flipped(text);
    for (std::size_t i = plus + 1; i < flipped.size(); ++i) {
        char& c = flipped[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    auto again = shortcut::parse_shortcut(flipped);
    fuzz::check(again.ok() && again.value() == a, "the key name's letter case changes the shortcut",
                flipped);
    return 0;
}
