/*
 * Makes a P-256 key and a certificate signed with that same key, and writes both as PEM files.
 * MakeSelfSignedCertificate drives the steps: NewKey, then NewCert, which adds the extensions and
 * signs, then one WritePem call for each file. OpenSSL failures that go through Check become
 * exceptions, and the unique_ptr types free the key and certificate on the way out.
 */
#include "support/SelfSignedCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace vq::server::testing {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what + " failed");
}

Key NewKey() {
  Key k(EVP_EC_gen("P-256"));
  Check(k != nullptr, "key generation");
  return k;
}

void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context tells OpenSSL which certificates are issuer and subject; for a self-signed one
  // both are the same object.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_EXTENSION_free(ext);
}

Cert NewCert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca) {
  Cert c(X509_new());
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(c.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
  // Starting an hour in the past tolerates a clock that runs slightly behind; the certificate ends
  // seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
  X509_set_pubkey(c.get(), key);
  X509_NAME* name = X509_get_subject_name(c.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // Without an issuer the certificate's own subject becomes the issuer name, which is what makes
  // it self-signed.
  X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : c.get();
  // A self-signed certificate is its own anchor, so it may sign; it names the loopback host either way.
  AddExt(c.get(), signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  // A client connecting to an address looks for an IP entry, and one connecting to localhost for a
  // DNS entry, so both are listed.
  AddExt(c.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExt(c.get(), signer, NID_ext_key_usage, "serverAuth");
  // The signature covers all fields and extensions, so signing has to be the last change.
  Check(X509_sign(c.get(), issuerKey, EVP_sha256()) > 0, "signing");
  return c;
}

// Writes the certificate when one is given, otherwise the key. The result is checked only after
// fclose, so a failed write does not leave the file open.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "writing a PEM file");
  const bool ok = cert ? PEM_write_X509(f, cert) == 1
                       : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  Check(ok, "PEM output");
}

}  // namespace

CertFiles MakeSelfSignedCertificate(const std::string& dir, const std::string& name) {
  Key key = NewKey();
  Cert cert = NewCert(key.get(), "127.0.0.1", nullptr, key.get(), 1, true);
  CertFiles out{dir + "/" + name + "-cert.pem", dir + "/" + name + "-key.pem"};
  WritePem(out.cert, cert.get(), nullptr);
  WritePem(out.key, nullptr, key.get());
  return out;
}

}  // namespace vq::server::testing
