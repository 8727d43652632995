/*
 * Sends test requests through cpp-httplib and turns each result into a Reply. The get, postForm
 * and postJson helpers build the target and body with EncodeQuery and pass them to raw, which adds
 * the token and picks the HTTP method. A transport failure does not throw here but shows as status
 * 0.
 */
#include "support/TestClient.h"

#include <httplib.h>

#include <cctype>

namespace vq::server::testing {

std::string EncodeQuery(const Query& q) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const auto& [k, v] : q) {
    if (!out.empty()) out += '&';
    for (const std::string* s : {&k, &v}) {
      // The byte is unsigned because isalnum is undefined for negative values and the shift must
      // give 0 to 15. An é in UTF-8, bytes C3 A9, becomes %C3%A9.
      for (unsigned char c : *s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
          out += static_cast<char>(c);
        } else {
          out += '%';
          out += hex[c >> 4];
          out += hex[c & 15];
        }
      }
      // Comparing addresses tells key from value even when both hold the same text.
      if (s == &k) out += '=';
    }
  }
  return out;
}

TestClient::TestClient(const std::string& host, int port) : client_(std::make_unique<httplib::Client>(host, port)) {
  client_->set_connection_timeout(5, 0);
  client_->set_read_timeout(15, 0);
}

// These are defaulted here because the header only declares httplib::Client, and unique_ptr needs
// the complete type to delete it.
TestClient::~TestClient() = default;
TestClient::TestClient(TestClient&&) noexcept = default;
TestClient& TestClient::operator=(TestClient&&) noexcept = default;

namespace {

Reply ToReply(const httplib::Result& r) {
  Reply out;
  if (!r) return out;
  out.status = r->status;
  out.text = r->body;
  // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
  // throw; the raw text stays in text.
  out.body = nlohmann::json::parse(r->body, nullptr, false);
  return out;
}

}  // namespace

Reply TestClient::raw(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& contentType) const {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  if (method == "GET") return ToReply(client_->Get(target, headers));
  if (method == "POST") return ToReply(client_->Post(target, headers, body, contentType));
  if (method == "PUT") return ToReply(client_->Put(target, headers, body, contentType));
  if (method == "DELETE") return ToReply(client_->Delete(target, headers, body, contentType));
  // A method other than these four sends nothing and answers status 0, just like a failed
  // connection.
  return {};
}

Reply TestClient::get(const std::string& path, const Query& q) const {
  return raw("GET", q.empty() ? path : path + "?" + EncodeQuery(q));
}

Reply TestClient::postForm(const std::string& path, const Query& q, const Query& form) const {
  return raw("POST", path + "?" + EncodeQuery(q), EncodeQuery(form), "application/x-www-form-urlencoded");
}

Reply TestClient::postJson(const std::string& path, const Query& q, const std::string& body) const {
  return raw("POST", path + "?" + EncodeQuery(q), body, "application/json");
}

}  // namespace vq::server::testing
