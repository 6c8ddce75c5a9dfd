// A key combination as "keys:" actions name it: modifiers from the modifier table (each at most
// once) and exactly one key of the key table, written as names joined by "+".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "actions/key_table.h"

namespace gyrolune::custom_action {

// A set of modifiers; iterate in canonical (table) order with `for (Modifier m : set)`.
class ModifierSet {
  public:
    constexpr ModifierSet() = default;

    constexpr bool has(Modifier m) const { return bits_ & bit(m); }
    constexpr void add(Modifier m) { bits_ |= bit(m); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool operator==(const ModifierSet&) const = default;

    class iterator {
      public:
        constexpr iterator(std::uint8_t bits, std::uint8_t i) : bits_(bits), i_(i) { skip(); }
        constexpr Modifier operator*() const { return static_cast<Modifier>(i_); }
        constexpr iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        constexpr bool operator==(const iterator&) const = default;

      private:
        constexpr void skip() {
            while (i_ < kModifierCount && !(bits_ & (1u << i_))) ++i_;
        }
        std::uint8_t bits_;
        std::uint8_t i_;
    };
    constexpr iterator begin() const { return {bits_, 0}; }
    constexpr iterator end() const { return {bits_, kModifierCount}; }

  private:
    static constexpr std::uint8_t bit(Modifier m) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(m));
    }
    std::uint8_t bits_ = 0;
};

struct KeyCombo {
    ModifierSet modifiers;
    std::uint8_t key = 0;  // index into key_table()

    // Accepts the parts in any order, any ASCII letter case and white space around each part;
    // refuses a repeated modifier, an unknown or empty part, a second key, or no key at all.
    static std::optional<KeyCombo> parse(std::string_view text);

    // Canonical text: modifier names in table order, then the key name, joined by "+".
    std::string spec() const;

    // The modifiers' names in table order, then the key's glyph, joined by "+": "Shift+Super+4".
    std::string glyphs() const;

    const KeyInfo& key_info() const { return key_table()[key]; }

    bool operator==(const KeyCombo&) const = default;
};

}  // namespace gyrolune::custom_action
