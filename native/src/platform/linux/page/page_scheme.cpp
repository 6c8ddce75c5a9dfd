#include "platform/linux/page/page_scheme.h"

#include "log/log.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/page/brotli_stream.h"

namespace gyrolune::platform::linux_host {

std::string page_uri(std::string_view file) {
    std::string uri(kPageOrigin);
    uri += '/';
    uri += file;
    return uri;
}

bool is_page_uri(std::string_view uri) {
    if (uri.substr(0, kPageOrigin.size()) != kPageOrigin) return false;
    std::string_view rest = uri.substr(kPageOrigin.size());
    return rest.empty() || rest.front() == '/';
}

std::string_view mime_type_for(std::string_view key) {
    struct Type {
        std::string_view extension, mime;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html"},   {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},     {".json", "application/json"}, {".svg", "image/svg+xml"},
        {".png", "image/png"},    {".jpg", "image/jpeg"},        {".webp", "image/webp"},
        {".woff2", "font/woff2"}, {".txt", "text/plain"},
    };
    size_t slash = key.rfind('/');
    std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string_view ext = name.substr(dot);
        for (const auto& t : kTypes)
            if (t.extension == ext) return t.mime;
    }
    return "application/octet-stream";
}

PageScheme::PageScheme(const PageAsset* assets, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        streams_.emplace(std::string(assets[i].key), assets[i].brotli);
}

void PageScheme::register_on(WebKitWebContext* context) {
    const std::string scheme(kPageScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &PageScheme::on_request, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

const std::string* PageScheme::lookup(std::string_view key) {
    auto done = plain_.find(key);
    if (done != plain_.end()) return &done->second;
    auto stream = streams_.find(key);
    if (stream == streams_.end()) return nullptr;
    Result<std::string> plain = brotli_decode(stream->second);
    if (!plain.ok()) {
        gesture::log_line("page file " + std::string(key) + " cannot be decoded: " + plain.error());
        return nullptr;
    }
    return &plain_.emplace(std::string(key), std::move(plain).value()).first->second;
}

void PageScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<PageScheme*>(self)->serve(request);
}

void PageScheme::serve(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string* body = nullptr;
    if (uri && path && is_page_uri(uri)) body = lookup(path);
    if (!body) {
        const handle::Error error(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path ? path : ""));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    const handle::Bytes bytes(g_bytes_new(body->data(), body->size()));
    const handle::Object<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    const handle::Object<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body->size())));
    std::string type(mime_type_for(path));
    if (type.starts_with("text/") || type == "application/json" || type == "image/svg+xml")
        type += "; charset=utf-8";
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    // Also as a header, so the page sees the type its fetches got. The response takes the
    // headers over.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace gyrolune::platform::linux_host
