// The libcurl transport against a local HTTPS server with a certificate authority the test makes:
// verified TLS answers any status, and a plain-HTTP redirect, a host-name mismatch, an unknown
// authority and a body over the cap are refused.
#include <gtest/gtest.h>

#include "https_rig.h"
#include "platform/updates.h"

namespace gyrolune::platform {
namespace {

using testing::Pki;
using testing::TestServer;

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

}  // namespace
}  // namespace gyrolune::platform
