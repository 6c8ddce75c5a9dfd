// Key combinations on any text: a combination or none. An accepted one has one key of the table,
// and its canonical text reads back to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/key_combo.h"
#include "actions/key_table.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune::custom_action;
    const std::string_view text = gyrolune::fuzz::text_of(data, size);
    const auto combo = KeyCombo::parse(text);
    if (!combo) return 0;
    gyrolune::fuzz::check(combo->key < key_table().size(), "the key is a row of the key table",
                          text);
    const std::string spec = combo->spec();
    const auto again = KeyCombo::parse(spec);
    gyrolune::fuzz::check(again.has_value() && *again == *combo,
                          "the canonical text reads back differently", spec);
    gyrolune::fuzz::check(!combo->glyphs().empty(), "a combination has glyphs", spec);
    return 0;
}
