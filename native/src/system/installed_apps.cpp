#include "system/installed_apps.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "system/texts.h"
#include "system/unicode_lower.h"
#include "text/utf8.h"

namespace gyrolune::system {
namespace fs = std::filesystem;
namespace {

bool is_entry_name(std::string_view name) {
    return !name.starts_with('.') && name.size() > platform::kAppEntrySuffix.size() &&
           name.ends_with(platform::kAppEntrySuffix);
}

// Sorted names of a folder's entries; empty when it cannot be listed.
std::vector<std::string> list_names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool is_dir(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec));
}

void scan_folder(const std::string& dir, const std::string& prefix, bool descend,
                 const platform::AppEnvironment& env, std::set<std::string>& seen,
                 std::vector<AppRecord>& out) {
    for (const auto& raw : list_names(dir)) {
        std::string name = utf8::lossy(raw);
        if (name.empty() || name.starts_with('.')) continue;
        std::string path = dir + "/" + raw;
        if (is_entry_name(name)) {
            std::string id = desktop_id_for(prefix + name);
            if (seen.count(id)) continue;
            auto text = read_entry_file(path);
            if (!text) continue;
            auto entry = parse_desktop_entry(*text, env.languages);
            if (!entry) continue;
            seen.insert(id);
            out.push_back({std::move(id), dir + "/" + name, std::move(*entry)});
        } else if (descend && is_dir(path)) {
            scan_folder(path, prefix + name + "/", false, env, seen, out);
        }
    }
}

}  // namespace

bool is_app_path(std::string_view path) {
    return path.starts_with('/') && path.size() > platform::kAppEntrySuffix.size() &&
           path.ends_with(platform::kAppEntrySuffix);
}

std::optional<std::string> locate_entry(const platform::AppEnvironment& env,
                                        std::string_view path) {
    if (!is_app_path(path)) return std::nullopt;
    for (const auto& dir : env.application_dirs) {
        if (dir.empty() || path.size() <= dir.size() + 1 || !path.starts_with(dir) ||
            path[dir.size()] != '/')
            continue;
        std::string_view rel = path.substr(dir.size() + 1);
        std::vector<std::string_view> parts;
        bool clean = true;
        for (std::string_view rest = rel;;) {
            std::size_t slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            if (part.empty() || part.starts_with('.'))
                clean = false;  // "", ".", ".." and dot names
            parts.push_back(part);
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        if (!clean || parts.size() > 2 || !utf8::is_valid(rel)) continue;
        return desktop_id_for(rel);
    }
    return std::nullopt;
}

std::optional<DesktopEntry> load_app_entry(const platform::AppEnvironment& env,
                                           std::string_view path) {
    if (!locate_entry(env, path)) return std::nullopt;
    auto text = read_entry_file(std::string(path));
    if (!text) return std::nullopt;
    return parse_desktop_entry(*text, env.languages);
}

std::vector<AppRecord> scan_app_entries(const platform::AppEnvironment& env) {
    std::vector<AppRecord> records;
    std::set<std::string> seen;
    std::set<std::string> dirs_done;
    for (const auto& dir : env.application_dirs) {
        if (dir.empty() || !dirs_done.insert(dir).second) continue;
        scan_folder(dir, "", true, env, seen, records);
    }
    return records;
}

void sort_installed_apps(std::vector<InstalledApp>& apps) {
    std::vector<std::pair<std::string, InstalledApp>> keyed;
    keyed.reserve(apps.size());
    for (auto& app : apps) keyed.emplace_back(to_lower(app.name), std::move(app));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.path < b.second.path;
    });
    apps.clear();
    for (auto& [key, app] : keyed) {
        if (!apps.empty() && apps.back().path == app.path) continue;
        apps.push_back(std::move(app));
    }
}

std::vector<InstalledApp> installed_apps(platform::Apps& apps) {
    std::vector<InstalledApp> listed;
    for (auto& record : scan_app_entries(apps.environment())) {
        // Hidden here means deleted, whatever the launcher makes of the entry.
        if (record.entry.hidden) continue;
        auto launchable = apps.launchable(record.path);
        if (!launchable || !launchable->shown || launchable->name.empty()) continue;
        listed.push_back({std::move(launchable->name), std::move(record.path)});
    }
    sort_installed_apps(listed);
    return listed;
}

AppIndex build_app_index(const platform::AppEnvironment& env) {
    AppIndex index;
    for (auto& record : scan_app_entries(env)) {
        if (record.entry.hidden || record.entry.type != "Application") continue;
        index.push_back({std::move(record.id), std::move(record.entry.startup_wm_class)});
    }
    return index;
}

std::string file_stem_name(std::string_view path) {
    std::string_view p = path;
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    std::size_t slash = p.rfind('/');
    std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return utf8::lossy(path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return utf8::lossy(name);
}

std::optional<std::string> app_entry_name(platform::Apps& apps, std::string_view path) {
    const platform::AppEnvironment env = apps.environment();
    auto entry = load_app_entry(env, path);
    if (!entry) return std::nullopt;
    if (auto launchable = apps.launchable(std::string(path));
        launchable && !launchable->name.empty())
        return std::move(launchable->name);
    if (entry->name.empty()) return std::nullopt;
    return std::move(entry->name);
}

std::string app_display_name(platform::Apps& apps, std::string_view path) {
    if (auto name = app_entry_name(apps, path)) return std::move(*name);
    return file_stem_name(path);
}

actions::AppNamer app_namer(platform::Apps& apps) {
    return [&apps](std::string_view path) { return app_entry_name(apps, path); };
}

Result<AppIdentity> app_identity(platform::Apps& apps, std::string_view path) {
    if (!is_app_path(path)) return fail(std::string(text::kOnlyApps));
    const platform::AppEnvironment env = apps.environment();
    auto entry = load_app_entry(env, path);
    std::string name = app_display_name(apps, path);
    auto id = locate_entry(env, path);
    if (!entry || entry->type != "Application" || !id) return fail(text::no_app_identity(name));
    std::string_view stem(*id);
    stem.remove_suffix(platform::kAppEntrySuffix.size());
    if (utf8::trim(stem).empty()) return fail(text::no_app_identity(name));
    return AppIdentity{*id, name};
}

}  // namespace gyrolune::system
