#include "updates/manifest.h"

#include "json/parse.h"

namespace gyrolune::updates {
namespace {

// A member that must be a text when present; null counts as absent.
Result<std::optional<std::string>> optional_text(const json::Value& object, std::string_view key) {
    const json::Value* v = object.find(key);
    if (v == nullptr || v->is_null()) return std::optional<std::string>();
    if (!v->is_string()) return fail("更新清单的 " + std::string(key) + " 不是文本");
    return std::optional<std::string>(v->as_string());
}

Result<std::string> required_text(const json::Value& object, std::string_view key,
                                  std::string_view where) {
    auto text = optional_text(object, key);
    if (!text.ok()) return fail(text.error());
    if (!text.value() || text.value()->empty())
        return fail("更新清单" + std::string(where) + "缺少 " + std::string(key));
    return std::move(*text.value());
}

}  // namespace

Result<UpdateManifest> read_update_manifest(std::string_view body, std::string_view platform_key) {
    auto parsed = json::parse(body);
    if (!parsed.ok()) return fail("更新清单不是有效的 JSON：" + parsed.error());
    const json::Value& root = parsed.value();
    if (!root.is_object()) return fail("更新清单不是 JSON 对象");

    UpdateManifest out;
    auto version = optional_text(root, "version");
    if (!version.ok()) return fail(version.error());
    if (!version.value()) {
        version = optional_text(root, "name");
        if (!version.ok()) return fail(version.error());
    }
    if (!version.value()) return fail("更新清单缺少 version");
    const auto semver = util::parse_semver(*version.value());
    if (!semver) return fail("更新清单的 version 不是语义化版本号");
    out.version = *semver;
    out.version_text = *version.value();

    auto notes = optional_text(root, "notes");
    if (!notes.ok()) return fail(notes.error());
    out.notes = std::move(notes).value();
    if (auto date = optional_text(root, "pub_date"); !date.ok()) return fail(date.error());

    const json::Value* platforms = root.find("platforms");
    const json::Value* entry = &root;
    std::string where;
    if (platforms != nullptr && !platforms->is_null()) {
        if (!platforms->is_object()) return fail("更新清单的 platforms 不是 JSON 对象");
        entry = platforms->find(platform_key);
        if (entry == nullptr)
            return fail("更新清单没有本平台（" + std::string(platform_key) + "）的更新");
        if (!entry->is_object()) return fail("更新清单里本平台的条目不是 JSON 对象");
        where = "里本平台的条目";
    }
    auto url = required_text(*entry, "url", where);
    if (!url.ok()) return fail(url.error());
    auto signature = required_text(*entry, "signature", where);
    if (!signature.ok()) return fail(signature.error());
    out.url = std::move(url).value();
    out.signature = std::move(signature).value();
    return out;
}

}  // namespace gyrolune::updates
