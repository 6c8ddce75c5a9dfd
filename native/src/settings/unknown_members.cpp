#include "settings/unknown_members.h"

#include "json/parse.h"
#include "json/value.h"
#include "json/write.h"
#include "settings/read.h"
#include "settings/write.h"

namespace gyrolune::settings {
namespace {

// Walks the file's tree beside the tree the writer makes of the value read from it. A record in
// its array form is written as an object: its values pair with the written members in order.
bool drops(const json::Value& file, const json::Value& written) {
    if (file.is_object()) {
        if (!written.is_object()) return false;
        for (const json::Member& m : file.members()) {
            const json::Value* kept = written.find(m.key);
            if (kept == nullptr || drops(m.value, *kept)) return true;
        }
        return false;
    }
    if (!file.is_array()) return false;
    const std::vector<json::Value>& items = file.items();
    if (written.is_array()) {
        const std::vector<json::Value>& out = written.items();
        for (std::size_t i = 0; i < items.size() && i < out.size(); ++i)
            if (drops(items[i], out[i])) return true;
        return false;
    }
    if (written.is_object()) {
        const std::vector<json::Member>& out = written.members();
        for (std::size_t i = 0; i < items.size() && i < out.size(); ++i)
            if (drops(items[i], out[i].value)) return true;
    }
    return false;
}

// Puts every member of `file` that `written` lacks into it, at any depth, pairing the two trees as
// drops() does; a record in its array form has no names to put back. Answers whether it added any.
bool put_back(const json::Value& file, json::Value& written) {
    bool added = false;
    if (file.is_object() && written.is_object()) {
        for (const json::Member& m : file.members()) {
            if (json::Value* kept = written.find(m.key)) {
                added = put_back(m.value, *kept) || added;
            } else {
                written.insert(m.key, m.value);
                added = true;
            }
        }
    } else if (file.is_array() && written.is_array()) {
        std::vector<json::Value>& out = written.items();
        for (std::size_t i = 0; i < file.items().size() && i < out.size(); ++i)
            added = put_back(file.items()[i], out[i]) || added;
    }
    return added;
}

}  // namespace

bool drops_members(std::string_view file_text, std::string_view written_text) {
    const Result<json::Value> file = json::parse(file_text);
    if (!file.ok()) return false;
    const Result<json::Value> written = json::parse(written_text);
    return written.ok() && drops(file.value(), written.value());
}

std::string serialize_pretty_keeping(const Settings& next, std::string_view file_text) {
    Result<json::Value> file = json::parse(file_text);
    Result<Settings> read = deserialize(file_text);
    if (!file.ok() || !file.value().is_object() || !read.ok()) return serialize_pretty(next);
    // The file's value as this version writes it: a member of `next` equal to its member there is
    // one that nothing of ours changed.
    const Result<json::Value> base = json::parse(serialize(read.value()));
    Result<json::Value> out = json::parse(serialize(next));
    if (!base.ok() || !out.ok()) return serialize_pretty(next);
    bool added = false;
    for (const json::Member& m : file.value().members()) {
        json::Value* kept = out.value().find(m.key);
        if (kept == nullptr) {
            out.value().insert(m.key, m.value);
            added = true;
            continue;
        }
        const json::Value* was = base.value().find(m.key);
        if (was != nullptr && *was == *kept) added = put_back(m.value, *kept) || added;
    }
    return added ? json::write_pretty(out.value()) : serialize_pretty(next);
}

}  // namespace gyrolune::settings
