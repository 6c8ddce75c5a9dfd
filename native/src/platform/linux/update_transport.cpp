// The update transport on libcurl: HTTPS only for the address and every redirect, the peer and its
// host name verified, TLS 1.2 or later, a connect limit, a stall limit and an overall limit, and
// the body capped while it arrives.
#include <curl/curl.h>

#include <mutex>

#include "platform/linux/handles.h"
#include "platform/updates.h"

namespace gyrolune::platform {
namespace {

using Transfer = handle::Unique<CURL, curl_easy_cleanup>;
using HeaderList = handle::Unique<curl_slist, curl_slist_free_all>;

constexpr long kConnectSeconds = 15;
constexpr long kMaxRedirects = 5;
// A transfer slower than this many bytes per second for kStallSeconds is given up.
constexpr long kStallBytesPerSecond = 1024;
constexpr long kStallSeconds = 30;
// Small replies (the manifest) must come quickly; a download may take a while on a slow line.
constexpr std::size_t kSmallReply = 1024 * 1024;
constexpr long kSmallReplySeconds = 30;
constexpr long kDownloadSeconds = 30 * 60;

struct Sink {
    std::string body;
    std::size_t max = 0;
    bool too_large = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body.size() + n > sink->max) {
        sink->too_large = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body.append(data, n);
    return n;
}

class CurlTransport final : public UpdateTransport {
  public:
    explicit CurlTransport(std::string authority) : authority_(std::move(authority)) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    Result<HttpReply> get(const HttpRequest& request) override {
        const Transfer transfer(curl_easy_init());
        CURL* curl = transfer.get();
        if (curl == nullptr) return fail("libcurl could not start a transfer");
        Sink sink;
        sink.max = request.max_bytes;
        char error[CURL_ERROR_SIZE] = {0};
        HeaderList headers;
        if (!request.accept.empty())
            headers.reset(curl_slist_append(nullptr, ("Accept: " + request.accept).c_str()));

        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
        if (!authority_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, authority_.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT,
                         request.max_bytes <= kSmallReply ? kSmallReplySeconds : kDownloadSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: any thread
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.max_bytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "GyroLune");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

        if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED)
            return fail("the reply is larger than " + std::to_string(request.max_bytes) + " bytes");
        if (code != CURLE_OK) return fail(error[0] != '\0' ? error : curl_easy_strerror(code));
        return HttpReply{status, std::move(sink.body)};
    }

  private:
    std::string authority_;
};

}  // namespace

std::unique_ptr<UpdateTransport> build_update_transport(const std::string& test_authority) {
    return std::make_unique<CurlTransport>(test_authority);
}

}  // namespace gyrolune::platform
