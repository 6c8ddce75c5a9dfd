#include "actions/custom_action.h"

#include "actions/path_text.h"
#include "text/utf8.h"

namespace gyrolune::custom_action {
namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !is_ascii_letter(scheme[0])) return false;
    for (char c : scheme) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kMaxShortFormChars = 32;

}  // namespace

bool is_valid_shortcut_name(std::string_view name) {
    const auto chars = utf8::scalar_count(name);
    if (!chars || *chars > kMaxShortcutNameChars) return false;
    if (utf8::trim(name).empty()) return false;
    return !utf8::contains_control(name);
}

bool is_valid_url(std::string_view url) {
    if (url.size() > kMaxUrlBytes || !utf8::is_valid(url)) return false;
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
    if (!is_valid_scheme(url.substr(0, colon))) return false;
    // Control characters are refused as well as white space: a NUL or an escape code would make
    // the text shown and the address opened differ.
    return !utf8::contains_whitespace(url) && !utf8::contains_control(url);
}

bool is_valid_open_path(std::string_view path) {
    if (path.size() < 2 || path[0] != '/') return false;
    return utf8::is_valid(path) && !utf8::contains_control(path);
}

std::optional<CustomAction> parse(std::string_view id) {
    if (!utf8::is_valid(id)) return std::nullopt;
    if (id.starts_with(kKeysPrefix)) {
        if (auto combo = KeyCombo::parse(id.substr(kKeysPrefix.size()))) return Keys{*combo};
        return std::nullopt;
    }
    if (id.starts_with(kShortcutsPrefix)) {
        const std::string_view name = id.substr(kShortcutsPrefix.size());
        if (is_valid_shortcut_name(name)) return Shortcut{name};
        return std::nullopt;
    }
    if (id.starts_with(kUrlPrefix)) {
        const std::string_view url = id.substr(kUrlPrefix.size());
        if (is_valid_url(url)) return Url{url};
        return std::nullopt;
    }
    if (id.starts_with(kOpenPrefix)) {
        const std::string_view path = id.substr(kOpenPrefix.size());
        if (is_valid_open_path(path)) return Open{path};
        return std::nullopt;
    }
    return std::nullopt;
}

std::string url_short_form(std::string_view url) {
    std::string_view form = url;
    if (const std::size_t sep = url.find("://"); sep != std::string_view::npos) {
        std::string_view host = url.substr(sep + 3);
        host = host.substr(0, host.find_first_of("/?#"));
        if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
            host = host.substr(at + 1);
        }
        if (host.starts_with("www.")) host.remove_prefix(4);
        if (!host.empty()) form = host;
    }
    const auto chars = utf8::scalar_count(form);
    if (chars && *chars > kMaxShortFormChars) {
        return std::string(utf8::first_scalars(form, kMaxShortFormChars - 1)) + "…";
    }
    return std::string(form);
}

std::string label(const CustomAction& action) {
    struct Labeller {
        std::string operator()(const Keys& k) const { return "按 " + k.combo.glyphs(); }
        std::string operator()(const Shortcut& s) const {
            return "快捷指令「" + std::string(s.name) + "」";
        }
        std::string operator()(const Url& u) const { return "打开 " + url_short_form(u.url); }
        std::string operator()(const Open& o) const {
            const auto name = actions::final_component(o.path);
            return "打开「" + (name ? utf8::lossy(*name) : std::string(o.path)) + "」";
        }
    };
    return std::visit(Labeller{}, action);
}

}  // namespace gyrolune::custom_action
