/*
 * Acts as a bare browser for tests of web pages: it sends GETs and form posts, and gives access to
 * reply headers, cookies and form fields. It keeps no cookies itself; a test reads one with
 * setCookie and passes it back in the headers of its next request. InputValue takes a field's
 * value out of a page in the same way, ready for postForm.
 */
#include "support/WebClient.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq::server::testing {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

WebReply ToWebReply(const httplib::Result& r) {
  WebReply out;
  if (!r) return out;
  out.status = r->status;
  out.body = r->body;
  for (const auto& [k, v] : r->headers) out.headers.emplace(k, v);
  return out;
}

httplib::Headers ToHeaders(const Headers& h) {
  httplib::Headers out;
  for (const auto& [k, v] : h) out.emplace(k, v);
  return out;
}

// The ampersand reference comes last so that nothing is unescaped twice: &amp;lt; becomes &lt; and
// stays so. Each search resumes one past the character just put in.
std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> refs[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"},
                                                      {"&amp;", "&"}};
  for (const auto& [from, to] : refs)
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1)) s.replace(p, std::strlen(from), to);
  return s;
}

}  // namespace

std::string WebReply::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (SameName(k, name)) return v;
  return {};
}

std::string WebReply::setCookieLine(const std::string& name) const {
  // Including the equals sign keeps a cookie named sid from matching a line that starts with
  // sid2=.
  for (const auto& [k, v] : headers)
    if (SameName(k, "Set-Cookie") && v.rfind(name + "=", 0) == 0) return v;
  return {};
}

std::string WebReply::setCookie(const std::string& name) const {
  const std::string line = setCookieLine(name);
  if (line.empty()) return {};
  const size_t end = line.find(';');
  // For sid=abc; Path=/ the semicolon is at 7, so 7 - 3 - 1 = 3 characters are taken from position
  // 4, giving abc. Without attributes the rest of the line is the value.
  return line.substr(name.size() + 1, end == std::string::npos ? std::string::npos : end - name.size() - 1);
}

WebClient::WebClient(const std::string& host, int port) : client_(std::make_unique<httplib::Client>(host, port)) {
  client_->set_connection_timeout(5, 0);
  client_->set_read_timeout(30, 0);
  // Redirects are handed back as they come, so a test can check their status, Location and
  // cookies.
  client_->set_follow_location(false);
}

WebClient::~WebClient() = default;

WebReply WebClient::get(const std::string& target, const Headers& headers) const {
  return ToWebReply(client_->Get(target, ToHeaders(headers)));
}

WebReply WebClient::postForm(const std::string& target, const Query& form, const Headers& headers) const {
  return ToWebReply(client_->Post(target, ToHeaders(headers), EncodeQuery(form), "application/x-www-form-urlencoded"));
}

// Finds the name attribute, widens to the tag around it and looks for the value there, so the two
// attributes may stand in either order. The 7 is the length of value=" with its quote. From <input
// name="t" value="a&amp;b"> the answer is a&b; a missing field or value gives an empty string.
std::string WebClient::InputValue(const std::string& html, const std::string& name) {
  const size_t at = html.find("name=\"" + name + "\"");
  if (at == std::string::npos) return {};
  const size_t open = html.rfind('<', at);
  const size_t close = html.find('>', at);
  const std::string tag = html.substr(open, close - open);
  const size_t v = tag.find("value=\"");
  if (v == std::string::npos) return {};
  const size_t end = tag.find('"', v + 7);
  return Unescape(tag.substr(v + 7, end - v - 7));
}

}  // namespace vq::server::testing
