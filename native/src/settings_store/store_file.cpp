// Where the settings file lives, how it is read and repaired at start, and how a value is written.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "log/log.h"
#include "settings/defaults.h"
#include "settings/read.h"
#include "settings/validate.h"
#include "settings/write.h"
#include "settings_store/store.h"
#include "text/utf8.h"
#include "util/file_io.h"

namespace gyrolune::settings_store {
namespace {

constexpr const char* kFileName = "settings.json";

// An environment variable that names an absolute folder.
const char* absolute_env(const char* name) {
    const char* v = ::getenv(name);
    return (v != nullptr && v[0] == '/') ? v : nullptr;
}

Result<std::string> settings_path_for(std::string_view bundle_id) {
    // "/a/b//" -> "/a/b/", "/" stays.
    const auto with_one_slash = [](std::string folder) {
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        return folder + '/';
    };
    std::string base;
    if (const char* config = absolute_env("XDG_CONFIG_HOME")) {
        base = with_one_slash(config);
    } else if (const char* home = absolute_env("HOME")) {
        base = with_one_slash(home) + ".config/";
    } else {
        return fail("找不到设置文件夹：XDG_CONFIG_HOME 和 HOME 都没有指向一个绝对路径");
    }
    return base + std::string(bundle_id) + "/" + kFileName;
}

// What reading the settings file gave.
struct FileValue {
    // not_file: a folder or a device stands at the path; nothing that could be kept.
    enum class State { missing, not_file, unreadable, refused, parsed } state = State::missing;
    settings::Settings value;  // parsed
    std::string bytes;         // refused, parsed: what the file holds
    std::string why;           // unreadable: the system's reason; refused: the reader's
};

FileValue read_settings_file(const std::string& path) {
    FileValue out;
    util::FileRead read = util::read_file(path);
    switch (read.outcome) {
        case util::FileRead::Outcome::missing:
            return out;
        case util::FileRead::Outcome::not_file:
            out.state = FileValue::State::not_file;
            out.why = util::os_error_text(read.error);
            return out;
        case util::FileRead::Outcome::failed:
            out.state = FileValue::State::unreadable;
            out.why = util::os_error_text(read.error);
            return out;
        case util::FileRead::Outcome::read:
            break;
    }
    out.bytes = std::move(read.bytes);
    out.state = FileValue::State::refused;
    if (!utf8::is_valid(out.bytes)) {
        out.why = "not UTF-8 text";
        return out;
    }
    Result<settings::Settings> parsed = settings::deserialize(out.bytes);
    if (!parsed.ok()) {
        out.why = parsed.error();
        return out;
    }
    out.value = std::move(parsed).value();
    out.state = FileValue::State::parsed;
    return out;
}

// A skin outside the five becomes the default one; nothing else is repaired key by key.
settings::Settings with_known_skin(settings::Settings s) {
    if (!settings::is_known_skin(s.skin)) s.skin = settings::default_skin();
    return s;
}

// Before the file at `path` is replaced: when what it holds would be thrown away at start (refused
// by the reader, or reset to the defaults by settings::validation), copy it aside and log why.
// Fails when it cannot be kept, so that nothing is lost unseen.
Status keep_unusable_file(const std::string& path, actions::AppForm form) {
    FileValue file = read_settings_file(path);
    std::string why;
    switch (file.state) {
        case FileValue::State::missing:
        case FileValue::State::not_file:  // the write itself will say why it cannot replace it
            return ok_status();
        case FileValue::State::unreadable:
            // No copy can be made, and replacing the file would lose it.
            return fail("无法备份原设置文件：" + file.why);
        case FileValue::State::refused:
            if (file.bytes.empty()) return ok_status();  // nothing in it to keep
            why = "the reader refused it: " + file.why;
            break;
        case FileValue::State::parsed: {
            Status valid = settings::validate_settings(with_known_skin(file.value), form);
            if (valid.ok()) return ok_status();
            why = "validation reset it to the defaults: " + valid.error();
            break;
        }
    }
    int error = 0;
    const std::string copy = util::copy_aside(path, file.bytes, error);
    if (copy.empty()) return fail("无法备份原设置文件：" + util::os_error_text(error));
    gesture::log_line("settings file " + utf8::escape_control(path) + " could not be used (" +
                      utf8::escape_control(why) + "); a copy is kept as " +
                      utf8::escape_control(copy) + " before it is replaced");
    return ok_status();
}

}  // namespace

Result<std::string> settings_path(const app::AppHandle& app) {
    return settings_path_for(app.manifest.bundle_id);
}

settings::Settings load_settings(const app::AppHandle& app) {
    Result<std::string> path = settings_path(app);
    if (!path.ok()) return settings::default_settings();
    FileValue file = read_settings_file(path.value());
    return file.state == FileValue::State::parsed ? std::move(file.value)
                                                  : settings::default_settings();
}

settings::Settings safe_settings(settings::Settings settings, actions::AppForm form) {
    settings::Settings repaired = with_known_skin(std::move(settings));
    if (!settings::validate_settings(repaired, form).ok()) return settings::default_settings();
    return repaired;
}

Status persist_settings(const app::AppHandle& app, const settings::Settings& settings) {
    Result<std::string> path = settings_path(app);
    if (!path.ok()) return fail(path.error());
    const std::string target = util::resolve_link(path.value());

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    if (ec) return fail("无法创建设置文件夹：" + util::os_error_text(ec.value()));

    if (Status kept = keep_unusable_file(target, app.app_form); !kept.ok()) return kept;

    if (const int error = util::write_file_atomically(target, settings::serialize_pretty(settings));
        error != 0) {
        return fail("无法写入设置文件：" + util::os_error_text(error));
    }
    return ok_status();
}

}  // namespace gyrolune::settings_store
