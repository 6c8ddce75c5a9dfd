#include "actions/key_combo.h"

#include "text/utf8.h"

namespace gyrolune::custom_action {

std::optional<KeyCombo> KeyCombo::parse(std::string_view text) {
    KeyCombo combo;
    bool have_key = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        const std::string_view raw = text.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        std::string part(utf8::trim(raw));
        for (char& c : part) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (const auto m = find_modifier(part)) {
            if (combo.modifiers.has(*m)) return std::nullopt;
            combo.modifiers.add(*m);
        } else if (const auto k = find_key(part); k && !have_key) {
            combo.key = *k;
            have_key = true;
        } else {
            return std::nullopt;  // unknown or empty part, or a second key
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    if (!have_key) return std::nullopt;
    return combo;
}

std::string KeyCombo::spec() const {
    std::string out;
    for (Modifier m : modifiers) {
        out += modifier_info(m).name;
        out += '+';
    }
    out += key_info().name;
    return out;
}

std::string KeyCombo::glyphs() const {
    std::string out;
    for (Modifier m : modifiers) {
        out += modifier_info(m).glyph;
        out += '+';
    }
    out += key_info().glyph;
    return out;
}

}  // namespace gyrolune::custom_action
