// The page's own URI scheme: every document and module of the page is served from the embedded
// table as gyrolune://localhost/<key>. The scheme is registered secure and CORS-enabled so that ES
// modules load from it.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/manifest.h"

namespace gyrolune::platform::linux_host {

inline constexpr std::string_view kPageScheme = "gyrolune";
inline constexpr std::string_view kPageOrigin = "gyrolune://localhost";

// The address of a page file, e.g. "gyrolune://localhost/index.html".
std::string page_uri(std::string_view file);

// True when `uri` is a document of the page: our scheme and host, any path. Nothing else passes
// (not a look-alike host, user info, a port or another scheme).
bool is_page_uri(std::string_view uri);

// The MIME type served for a key, by its extension (".js" is text/javascript).
std::string_view mime_type_for(std::string_view key);

class PageScheme {
  public:
    // `assets` must outlive the scheme.
    PageScheme(const PageAsset* assets, std::size_t count);

    // Registers the scheme on the context (once per context).
    void register_on(WebKitWebContext* context);

    // The plain bytes for an exact key ("/index.html"), decoded once and kept.
    const std::string* lookup(std::string_view key);

  private:
    static void on_request(WebKitURISchemeRequest* request, gpointer self);
    void serve(WebKitURISchemeRequest* request);

    std::map<std::string, std::string_view, std::less<>> streams_;
    std::map<std::string, std::string, std::less<>> plain_;
};

}  // namespace gyrolune::platform::linux_host
