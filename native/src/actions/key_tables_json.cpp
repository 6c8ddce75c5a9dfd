#include "actions/key_tables_json.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "actions/key_table.h"

namespace gyrolune::custom_action {
namespace {

void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_row(std::string& out, std::initializer_list<std::string_view> cells) {
    out += '[';
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) out += ',';
        first = false;
        append_string(out, cell);
    }
    out += ']';
}

}  // namespace

std::string key_tables_json() {
    std::string out = "{\"KEY_MODIFIERS\":[";
    bool first = true;
    for (const ModifierInfo& m : modifier_table()) {
        if (!first) out += ',';
        first = false;
        append_row(out, {m.name, m.glyph, m.event_property});
    }
    out += "],\"KEYS\":[";
    first = true;
    for (const KeyInfo& k : key_table()) {
        if (!first) out += ',';
        first = false;
        append_row(out, {k.name, k.event_code, k.glyph});
    }
    out += "]}";
    return out;
}

}  // namespace gyrolune::custom_action
