// The update transport on libcurl: HTTPS only for the address and every redirect, the peer and its
// host name verified, TLS 1.2 or later, a connect limit, a stall limit and an overall limit, and
// the body capped while it arrives.
#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/linux/base/handles.h"
#include "platform/updates.h"

namespace gyrolune::platform {
namespace {

using Transfer = handle::Unique<CURL, curl_easy_cleanup>;
using HeaderList = handle::Unique<curl_slist, curl_slist_free_all>;

constexpr long kMaxRedirects = 5;
// Small replies (the manifest) must come quickly; a download may take a while on a slow line.
constexpr std::size_t kSmallReply = 1024 * 1024;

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

// What went wrong with a transfer, for the user: one sentence per kind of failure, with curl's
// code in parentheses for the log reader; curl's own English stays out of it.
std::string transfer_failure(CURLcode code) {
    std::string what;
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            what = "连不上更新服务器：找不到服务器的地址";
            break;
        case CURLE_COULDNT_CONNECT:
            what = "连不上更新服务器：连接被拒绝或网络不通";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            what = "更新服务器没有及时答复（超时）";
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            what = "更新服务器的证书不被信任";
            break;
        case CURLE_SSL_CONNECT_ERROR:
            what = "和更新服务器建立加密连接失败";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            what = "更新服务器的跳转次数太多";
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            what = "更新服务器要求跳转到不安全的地址（只接受 https）";
            break;
        case CURLE_URL_MALFORMAT:
            what = "更新地址的格式不对";
            break;
        case CURLE_OUT_OF_MEMORY:
            what = "内存不够，没能下载更新";
            break;
        case CURLE_WRITE_ERROR:
            what = "没能收下更新服务器的答复";
            break;
        default:
            what = "和更新服务器的连接中断了";
            break;
    }
    return what + "（curl " + std::to_string(static_cast<int>(code)) + "）";
}

class CurlTransport final : public UpdateTransport {
  public:
    CurlTransport(std::string authority, TransportLimits limits)
        : authority_(std::move(authority)), limits_(limits) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    Result<HttpReply> get(const HttpRequest& request) override {
        const Transfer transfer(curl_easy_init());
        CURL* curl = transfer.get();
        if (curl == nullptr) return fail("没能开始下载更新（curl 起不来）");
        Sink sink;
        sink.max = request.max_bytes;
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
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.connect.count()));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.stall_bytes_per_second);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.stall.count()));
        const std::chrono::seconds overall =
            request.max_bytes <= kSmallReply ? limits_.small_reply : limits_.download;
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(overall.count()));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: any thread
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.max_bytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "GyroLune");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

        if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED)
            return fail("更新服务器的答复太大（超过 " + std::to_string(request.max_bytes) +
                        " 字节）");
        if (code != CURLE_OK) return fail(transfer_failure(code));
        return HttpReply{status, std::move(sink.body)};
    }

  private:
    std::string authority_;
    TransportLimits limits_;
};

}  // namespace

std::unique_ptr<UpdateTransport> build_update_transport(const std::string& test_authority,
                                                        TransportLimits limits) {
    return std::make_unique<CurlTransport>(test_authority, limits);
}

}  // namespace gyrolune::platform
