#include "updates/service.h"

namespace gyrolune::updates {
namespace {

bool is_https(std::string_view url) {
    if (url.size() <= 8) return false;
    std::string scheme(url.substr(0, 8));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme == "https://";
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        out.push_back(text.substr(0, space));
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    }
    return out;
}

}  // namespace

std::string_view platform_key() {
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#elif defined(__i386__)
    return "linux-i686";
#elif defined(__arm__)
    return "linux-armv7";
#elif defined(__riscv) && __riscv_xlen == 64
    return "linux-riscv64";
#else
#error "no platform key for this architecture"
#endif
}

Result<UpdateConfig> make_update_config(const platform::UpdaterConfig& updater,
                                        std::string_view running_version) {
    if (updater.endpoints.empty() || updater.pubkey.empty())
        return fail(std::string(kNotConfigured), ErrorKind::not_configured);
    UpdateConfig config;
    for (const std::string& endpoint : updater.endpoints) {
        if (!is_https(endpoint)) return fail("更新地址必须以 https:// 开头");
        config.endpoints.push_back(endpoint);
    }
    auto key = parse_public_key(updater.pubkey);
    if (!key.ok()) return fail(key.error());
    config.key = key.value();
    const auto running = util::parse_semver(running_version);
    if (!running) return fail("本程序的版本号不是语义化版本号");
    config.running = *running;
    config.platform = std::string(platform_key());
    return config;
}

Result<std::optional<UpdateManifest>> check_for_update(platform::UpdateTransport& transport,
                                                       const UpdateConfig& config) {
    Error last_error = fail(std::string(kNotConfigured), ErrorKind::not_configured);
    for (const std::string& endpoint : config.endpoints) {
        auto reply = transport.get({endpoint, "application/json", kManifestMaxBytes});
        if (!reply.ok()) {
            last_error = reply.failure();
            continue;
        }
        const long status = reply->status;
        if (status == 204) return std::optional<UpdateManifest>();
        if (status < 200 || status > 299) {
            last_error = fail("更新服务器答复 HTTP " + std::to_string(status));
            continue;
        }
        auto manifest = read_update_manifest(reply->body, config.platform);
        if (!manifest.ok()) {
            last_error = manifest.failure();
            continue;
        }
        if (util::compare_precedence(manifest->version, config.running) <= 0)
            return std::optional<UpdateManifest>();
        return std::optional<UpdateManifest>(std::move(manifest).value());
    }
    return last_error;
}

Status verify_download(std::string_view bytes, const UpdateConfig& config,
                       const UpdateManifest& offer) {
    auto signature = parse_signature(offer.signature);
    if (!signature.ok()) return fail(signature.error());
    auto comment = verify_signature(bytes, signature.value(), config.key);
    if (!comment.ok()) return fail(comment.error());
    const std::vector<std::string_view> w = words(comment.value());
    if (w.size() != 3 || w[0] != "gyrolune") return fail("签名的可信注释不是本程序的更新说明");
    if (w[1] != offer.version_text) return fail("签名里的版本与更新清单的版本不一致");
    if (w[2] != config.platform) return fail("签名的更新不是给本平台（" + config.platform + "）的");
    return ok_status();
}

Result<std::string> download_verified(platform::UpdateTransport& transport,
                                      const UpdateConfig& config, const UpdateManifest& offer) {
    if (!is_https(offer.url)) return fail("更新的下载地址必须以 https:// 开头");
    auto reply = transport.get({offer.url, "application/octet-stream", kArchiveMaxBytes});
    if (!reply.ok()) return fail("下载失败：" + reply.error());
    if (reply->status < 200 || reply->status > 299)
        return fail("下载时服务器答复 HTTP " + std::to_string(reply->status));
    if (Status ok = verify_download(reply->body, config, offer); !ok.ok()) return fail(ok.error());
    return std::move(reply->body);
}

}  // namespace gyrolune::updates
