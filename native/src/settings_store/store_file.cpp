// Where the settings file lives, how it is read and repaired at start, and how a value is written.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "app/events.h"
#include "log/log.h"
#include "settings/defaults.h"
#include "settings/read.h"
#include "settings/unknown_members.h"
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
    int error = 0;             // unreadable: the errno
};

// The settings file as this program last read or wrote it, by path: its bytes, or none when it was
// missing. A path without an entry has not been seen yet.
class KnownFiles {
  public:
    void remember(const std::string& path, std::optional<std::string> bytes) {
        std::lock_guard lock(mutex_);
        known_[path] = std::move(bytes);
    }
    // What the file held when last seen; none when it was missing or has not been seen.
    std::optional<std::string> bytes(const std::string& path) {
        std::lock_guard lock(mutex_);
        const auto found = known_.find(path);
        return found == known_.end() ? std::nullopt : found->second;
    }
    // Whether `bytes` (none: missing) are not what the file held when last seen; a file never seen
    // (where a link that changed leads now) holds nothing this program knows either.
    bool differs(const std::string& path, const std::optional<std::string>& bytes) {
        std::lock_guard lock(mutex_);
        const auto found = known_.find(path);
        return found == known_.end() || found->second != bytes;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::optional<std::string>> known_;
};

KnownFiles& known_files() {
    static KnownFiles* known = new KnownFiles;  // never destroyed: any thread may save until exit
    return *known;
}

// What a read found, as KnownFiles keeps it; none for a missing file. Only for read files.
std::optional<std::string> held_bytes(const FileValue& file) {
    if (file.state == FileValue::State::missing) return std::nullopt;
    return file.bytes;
}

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
            out.error = read.error;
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

// Why a file about to be replaced (or just replaced) by `written` must be kept: the tag of its
// copy ("settings.<tag>-1.json") and, for the log line, why. None when nothing in it would be lost.
struct Keep {
    std::string tag;
    std::string why;
};

// A file is worth keeping when the reader refuses it or settings::validation would reset it (it
// would be thrown away at start), when it was changed by someone else since this program last read
// or wrote it (an edit the watcher has not taken in yet), when `written` lacks members it holds
// that this version does not know (a newer version's, in a part our edit changed), and when it
// cannot be read (too large, say).
std::optional<Keep> worth_keeping(const std::string& path, const FileValue& file,
                                  std::string_view written, actions::AppForm form) {
    switch (file.state) {
        case FileValue::State::missing:
        case FileValue::State::not_file:  // the write itself will say why it cannot replace it
            return std::nullopt;
        case FileValue::State::unreadable:
            if (file.error == EFBIG)
                return Keep{"too-large", "was too large to use (over " +
                                             std::to_string(util::kMaxFileBytes >> 20) + " MB)"};
            return Keep{"unreadable", "could not be read (" + file.why + ")"};
        case FileValue::State::refused:
            if (file.bytes.empty()) return std::nullopt;  // nothing in it to keep
            return Keep{"invalid", "could not be used (the reader refused it: " +
                                       utf8::escape_control(file.why) + ")"};
        case FileValue::State::parsed:
            break;
    }
    Status valid = settings::validate_settings(with_known_skin(file.value), form);
    if (!valid.ok())
        return Keep{"invalid", "could not be used (validation reset it to the defaults: " +
                                   utf8::escape_control(valid.error()) + ")"};
    if (known_files().differs(path, file.bytes))
        return Keep{"outside-edit", "was changed by another program since GyroLune last read it"};
    if (settings::drops_members(file.bytes, written))
        return Keep{"unknown-keys",
                    "holds members this version does not know (a newer version's?) in a part "
                    "that this change rewrites"};
    return std::nullopt;
}

// Tells that the file at `path` was kept as `copy`: in the app log, and to the settings window,
// which says where it went. A file too large to use is also told on standard error.
void tell_kept(const app::AppHandle& app, const std::string& path, const Keep& keep,
               const std::string& copy) {
    gesture::log_line("settings file " + utf8::escape_control(path) + " " + keep.why +
                      "; it is kept as " + utf8::escape_control(copy) +
                      " and a new one is written");
    if (keep.tag == "too-large") {
        const std::string told =
            "GyroLune: 原设置文件太大（超过 " + std::to_string(util::kMaxFileBytes >> 20) +
            " MB），用不了；已移到 " + utf8::escape_control(copy) + "，另写了新的设置文件\n";
        std::fputs(told.c_str(), stderr);
    }
    app::emit_settings_kept_aside(app.host(), copy, keep.tag);
}

// Before the file at `path` is replaced by `written`: what would be lost of `file`, what stands
// there now, is kept beside it (a copy; a file that cannot be read is moved) and told. Kept before
// the replacement, so that no kill in between can lose it; fails when it cannot be kept, so that
// nothing is lost unseen.
Status keep_before_replacing(const app::AppHandle& app, const std::string& path,
                             const FileValue& file, std::string_view written) {
    const std::optional<Keep> keep = worth_keeping(path, file, written, app.app_form);
    if (!keep) return ok_status();
    int error = 0;
    const bool unread = file.state == FileValue::State::unreadable;
    if (unread && keep->tag != "too-large") return fail("无法备份原设置文件：" + file.why);
    const std::string copy = unread ? util::move_aside(path, keep->tag, error)
                                    : util::copy_aside(path, file.bytes, error, keep->tag);
    if (copy.empty())
        return fail((unread ? "无法移开过大的原设置文件：" : "无法备份原设置文件：") +
                    util::os_error_text(error));
    tell_kept(app, path, *keep, copy);
    return ok_status();
}

// After `written` took the place of the file at `path`: the file it replaced, now at `displaced`,
// is removed when it is `looked_at`, the one kept_before_replacing saw. Anything else was put there
// by another program in between (an editor's save landing just before ours): it is moved beside
// under its own name when something in it would be lost. It was replaced already, so a failure to
// keep it leaves it where it lies, and the log says where.
void settle_displaced(const app::AppHandle& app, const std::string& path,
                      const std::string& displaced, const FileValue& looked_at,
                      std::string_view written) {
    const FileValue file = read_settings_file(displaced);
    const bool seen = file.state == looked_at.state && file.bytes == looked_at.bytes &&
                      file.state != FileValue::State::unreadable;
    const std::optional<Keep> keep =
        seen ? std::nullopt : worth_keeping(path, file, written, app.app_form);
    if (!keep) {
        if (::unlink(displaced.c_str()) != 0 && errno != ENOENT)
            gesture::log_line("replaced settings file " + utf8::escape_control(displaced) +
                              " could not be removed: " + util::os_error_text(errno));
        return;
    }
    int error = 0;
    const std::string copy = util::move_aside(displaced, path, keep->tag, error);
    if (copy.empty()) {
        gesture::log_line("settings file " + utf8::escape_control(path) + " " + keep->why +
                          "; it could not be kept beside (" + util::os_error_text(error) +
                          ") and is left as " + utf8::escape_control(displaced));
        return;
    }
    tell_kept(app, path, *keep, copy);
}

}  // namespace

Result<std::string> settings_path(const app::AppHandle& app) {
    return settings_path_for(app.manifest.bundle_id);
}

settings::Settings load_settings(const app::AppHandle& app) {
    Result<std::string> path = settings_path(app);
    if (!path.ok()) return settings::default_settings();
    FileValue file = read_settings_file(path.value());
    if (file.state != FileValue::State::unreadable && file.state != FileValue::State::not_file)
        known_files().remember(util::resolve_link(path.value()), held_bytes(file));
    return file.state == FileValue::State::parsed ? std::move(file.value)
                                                  : settings::default_settings();
}

std::optional<settings::Settings> reload_changed_settings(const app::AppHandle& app) {
    Result<std::string> path = settings_path(app);
    if (!path.ok()) return std::nullopt;
    const std::string target = util::resolve_link(path.value());
    FileValue file = read_settings_file(target);
    // Half there (a folder in its place, a read that failed): the next change tells more.
    if (file.state == FileValue::State::unreadable || file.state == FileValue::State::not_file)
        return std::nullopt;
    const std::optional<std::string> bytes = held_bytes(file);
    if (!known_files().differs(target, bytes)) return std::nullopt;  // this program's own write
    // A file taken away holds nothing to take in: the running settings stay and are written back
    // at once, so that they are still there at the next start.
    if (file.state == FileValue::State::missing) {
        gesture::log_line("settings file " + utf8::escape_control(target) +
                          " was removed by another program; the running settings stay and are "
                          "written back");
        if (Status written = persist_settings(app, app.state.settings.get()); !written.ok())
            gesture::log_line("settings could not be written back: " + written.error());
        return std::nullopt;
    }
    // An edit that cannot be used (one the reader refuses, or that validation would reset) is
    // not taken in: the running settings stay, so a half-typed edit saved from an editor does not
    // throw the user's dials away. The file is left as it is for the user to mend; it is not
    // remembered, so the next save keeps it beside before replacing it.
    std::string why = file.why;
    if (file.state == FileValue::State::parsed) {
        const Status valid = settings::validate_settings(with_known_skin(file.value), app.app_form);
        if (!valid.ok()) why = valid.error();
    }
    if (!why.empty()) {
        gesture::log_line("settings file changed by another program could not be used (" +
                          utf8::escape_control(why) + "); the running settings stay");
        const std::string told =
            "GyroLune: 设置文件的改动用不了（" + utf8::escape_control(why) + "），仍用原来的设置\n";
        std::fputs(told.c_str(), stderr);
        return std::nullopt;
    }
    known_files().remember(target, bytes);
    const settings::Settings loaded = std::move(file.value);
    settings::Settings repaired = with_known_skin(loaded.clone());
    if (!(repaired == loaded)) (void)persist_settings(app, repaired);
    return repaired;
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

    // What this program last knew of the file lends the new one the members it does not know.
    const std::optional<std::string> known = known_files().bytes(target);
    std::string bytes = known ? settings::serialize_pretty_keeping(settings, *known)
                              : settings::serialize_pretty(settings);
    const FileValue there = read_settings_file(target);
    if (Status kept = keep_before_replacing(app, target, there, bytes); !kept.ok()) return kept;
    std::string displaced;
    int error = util::exchange_file(target, bytes, displaced);
    // No exchange on this file system: the look just taken is the last one before the rename.
    if (error == EINVAL) error = util::write_file_atomically(target, bytes);
    if (error != 0) return fail("无法写入设置文件：" + util::os_error_text(error));
    if (!displaced.empty()) settle_displaced(app, target, displaced, there, bytes);
    known_files().remember(target, std::move(bytes));
    return ok_status();
}

}  // namespace gyrolune::settings_store
