/*
 * Starts servers on certificates made for the test and checks both ends of TLS: which clients get
 * an answer, and that a certificate without its matching key keeps the server from starting.
 */
#include <httplib.h>

#include "api/ApiFixture.h"
#include "support/SelfSignedCert.h"

namespace vq::server::testing {
namespace {

TEST(TlsOnSqlite, AVerifyingClientAcceptsTheServersCertificateAndRefusesAnUntrustedOne) {
  TempDir dir("vq-tls");
  const CertFiles cert = MakeSelfSignedCertificate(dir.path(), "server");
  // The server does not use this one; it is the wrong root for the second client to trust.
  const CertFiles stranger = MakeSelfSignedCertificate(dir.path(), "stranger");
  ServerOptions o;
  o.certFile = cert.cert;
  o.keyFile = cert.key;
  InProcessServer s({}, TestConfig(), o);
  ASSERT_TRUE(s.app().tls());

  httplib::SSLClient trusting("127.0.0.1", s.port());
  // A self-signed certificate is its own issuer, so the server's certificate file doubles as the
  // list of trusted roots.
  trusting.set_ca_cert_path(cert.cert.c_str());
  trusting.enable_server_certificate_verification(true);
  const auto login = trusting.Get(("/velquora/login?" + EncodeQuery(LoginQuery(0, "tls device"))).c_str());
  ASSERT_TRUE(login) << httplib::to_string(login.error());
  EXPECT_EQ(login->status, 200);
  EXPECT_EQ(nlohmann::json::parse(login->body)["ret"], 0);

  httplib::SSLClient untrusting("127.0.0.1", s.port());
  untrusting.set_ca_cert_path(stranger.cert.c_str());
  untrusting.enable_server_certificate_verification(true);
  const auto refused = untrusting.Get("/velquora/health");
  EXPECT_FALSE(refused) << "a client that does not trust the certificate must not get an answer";
  if (!refused) {
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
  }

  httplib::Client plain("127.0.0.1", s.port());
  // The timeout of three seconds ends the wait if the server just stays silent.
  plain.set_read_timeout(3, 0);
  EXPECT_FALSE(plain.Get("/velquora/health")) << "plain HTTP to the TLS port gets no reply";
}

TEST(TlsOnSqlite, AKeyThatDoesNotLoadStopsTheStart) {
  TempDir dir("vq-tls-bad");
  const CertFiles cert = MakeSelfSignedCertificate(dir.path(), "server");
  const CertFiles other = MakeSelfSignedCertificate(dir.path(), "other");
  ServerOptions o;
  o.certFile = cert.cert;
  o.keyFile = other.key;  // not the certificate's key
  EXPECT_THROW(InProcessServer({}, TestConfig(), o), std::runtime_error);
  // Nothing creates this file, so here the key is absent rather than mismatched.
  o.keyFile = dir.file("missing.pem");
  EXPECT_THROW(InProcessServer({}, TestConfig(), o), std::runtime_error);
}

}  // namespace
}  // namespace vq::server::testing
