#include "settings/unknown_members.h"

#include "json/parse.h"
#include "json/value.h"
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

}  // namespace

bool write_drops_members(std::string_view file_text, const Settings& read) {
    const Result<json::Value> file = json::parse(file_text);
    if (!file.ok()) return false;
    const Result<json::Value> written = json::parse(serialize(read));
    return written.ok() && drops(file.value(), written.value());
}

}  // namespace gyrolune::settings
