// The libcurl transport against a local HTTPS server with a certificate authority the test makes:
// verified TLS answers any status, and a plain-HTTP redirect, a redirect loop, a host-name
// mismatch, an unknown authority, a body over the cap (with a length or chunked), a stalled
// transfer and one that outlasts its overall limit are refused.
#include <gtest/gtest.h>

#include <chrono>

#include "https_rig.h"
#include "platform/updates.h"

namespace gyrolune::platform {
namespace {

using testing::Delivery;
using testing::Pki;
using testing::TestServer;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class UpdateTransportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { pki = new Pki(); }
    static void TearDownTestSuite() {
        delete pki;
        pki = nullptr;
    }
    static Pki* pki;
};
Pki* UpdateTransportTest::pki = nullptr;

TEST_F(UpdateTransportTest, AnswersEveryStatusOverVerifiedTls) {
    TestServer server(pki->root(), pki->cert(), pki->key());
    server.route("/gyrolune.json", 200, R"({"version":"0.2.0"})");
    server.route("/none", 204, "");
    auto transport = build_update_transport(pki->authority());
    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    for (const Case c : {Case{"/gyrolune.json", 200, R"({"version":"0.2.0"})"},
                         Case{"/none", 204, ""}, Case{"/missing", 404, ""}}) {
        SCOPED_TRACE(c.path);
        auto reply = transport->get({server.url(c.path), "application/json", 1024});
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->body, c.body);
    }
}

TEST_F(UpdateTransportTest, ARedirectToPlainHttpIsRefusedAndThePlainServerSeesNothing) {
    TestServer plain(pki->root());
    plain.route("/bundle.tar.gz", 200, "plain bytes");
    TestServer server(pki->root(), pki->cert(), pki->key());
    server.route("/bundle.tar.gz", 302, "", plain.url("/bundle.tar.gz"));
    auto transport = build_update_transport(pki->authority());

    EXPECT_FALSE(transport->get({server.url("/bundle.tar.gz"), "", 1024}).ok());
    EXPECT_FALSE(transport->get({plain.url("/bundle.tar.gz"), "", 1024}).ok())
        << "a plain address is refused too";
    EXPECT_EQ(server.requests(), "/bundle.tar.gz\n");
    EXPECT_EQ(plain.requests(), "") << "no request ever reached the plain server";
}

TEST_F(UpdateTransportTest, RefusesAnotherHostsCertificateAnUnknownAuthorityAndTooLargeABody) {
    TestServer elsewhere(pki->root(), pki->elsewhere_cert(), pki->key());
    elsewhere.route("/m", 200, "{}");
    auto trusting = build_update_transport(pki->authority());
    auto reply = trusting->get({elsewhere.url("/m"), "", 1024});
    ASSERT_FALSE(reply.ok()) << "the certificate names another host";

    TestServer server(pki->root(), pki->cert(), pki->key());
    server.route("/m", 200, "{}");
    server.route("/big", 200, std::string(4096, 'x'));
    reply = build_update_transport()->get({server.url("/m"), "", 1024});
    EXPECT_FALSE(reply.ok()) << "the system does not know the test authority";

    reply = trusting->get({server.url("/big"), "", 1024});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "更新服务器的答复太大（超过 1024 字节）");
    EXPECT_TRUE(trusting->get({server.url("/big"), "", 4096}).ok()) << "exactly the cap is fine";
}

TEST_F(UpdateTransportTest, ARedirectLoopEndsAfterFiveRedirects) {
    TestServer server(pki->root(), pki->cert(), pki->key());
    server.route("/loop", 302, "", server.url("/loop"));
    auto reply = build_update_transport(pki->authority())->get({server.url("/loop"), "", 1024});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "更新服务器的跳转次数太多（curl 47）");
    std::string six;
    for (int i = 0; i < 6; ++i) six += "/loop\n";
    EXPECT_EQ(server.requests(), six);
}

TEST_F(UpdateTransportTest, AChunkedBodyIsCappedWhileItArrives) {
    TestServer server(pki->root(), pki->cert(), pki->key());
    const std::string body(8192, 'c');
    server.route("/chunked", 200, body, {}, Delivery{.chunked = true});
    auto transport = build_update_transport(pki->authority());
    auto reply = transport->get({server.url("/chunked"), "", 1024});
    ASSERT_FALSE(reply.ok()) << "no length to refuse up front: the cap holds as bytes arrive";
    EXPECT_EQ(reply.error(), "更新服务器的答复太大（超过 1024 字节）");
    reply = transport->get({server.url("/chunked"), "", body.size()});
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->body, body);
}

TEST_F(UpdateTransportTest, AStalledTransferAndOneOverItsOverallLimitAreGivenUp) {
    TestServer server(pki->root(), pki->cert(), pki->key());
    const std::string body(64 * 1024, 'b');
    server.route("/stalls", 200, body, {}, Delivery{.hang_after = 100});
    // 4 KiB a second is above the stall limit, and needs 16 seconds for the whole body.
    server.route("/trickles", 200, body, {}, Delivery{.trickle = 4096});
    TransportLimits limits;
    limits.stall = std::chrono::seconds(1);
    limits.small_reply = std::chrono::seconds(3);
    limits.download = std::chrono::seconds(3);
    auto transport = build_update_transport(pki->authority(), limits);
    struct Case {
        const char* path;
        std::size_t cap;
        const char* error;
    };
    for (const Case c : {Case{"/stalls", 1024 * 1024, "更新服务器没有及时答复（超时）"},
                         Case{"/trickles", 1024 * 1024, "更新服务器没有及时答复（超时）"},
                         Case{"/trickles", 2 * 1024 * 1024, "更新服务器没有及时答复（超时）"}}) {
        SCOPED_TRACE(std::string(c.path) + " capped at " + std::to_string(c.cap));
        const auto start = std::chrono::steady_clock::now();
        auto reply = transport->get({server.url(c.path), "", c.cap});
        ASSERT_FALSE(reply.ok());
        EXPECT_TRUE(contains(reply.error(), c.error)) << reply.error();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
            << "given up long before the body could have come";
    }
}

}  // namespace
}  // namespace gyrolune::platform
