// A throw-away self-signed server certificate for 127.0.0.1 and localhost, made with OpenSSL's API, so
// the TLS tests need no files and no tools from outside.
#pragma once
#include <string>

namespace vq::server::testing {

struct CertFiles {
  std::string cert;  // PEM certificate the server presents, and the one a client trusts
  std::string key;   // its PEM private key
};

/// Writes a fresh key and a certificate signed by it into dir; throws std::runtime_error on failure.
CertFiles MakeSelfSignedCertificate(const std::string& dir, const std::string& name = "test");

}  // namespace vq::server::testing
