// A request to the operator console ("/admin"), as a browser or script may send it: the first line is
// "METHOD target", the second the Cookie header, the rest the body (sent as a form). In the cookie and the
// body, SESSION, NONCE and CSRF stand for a live session of the harness's operator, a login nonce and the
// session's form token, so the pages behind the login are reached. Every reply is one the console means to
// give (never the server's own failure); whatever of the request a page shows is escaped; a redirect only
// ever leads to a page of the console.
#include <string>

#include "FuzzSupport.h"
#include "ServerBench.h"

namespace {

using namespace vq::server;
using vq::fuzz::Fail;

constexpr const char* kOperatorToken = "fuzz-operator-token-0123456789";
constexpr const char* kMarker = "<x-fuzz";

fuzz::ServerBench* bench = nullptr;
std::string session, nonce, csrf;

std::string Header(const ApiResponse& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return {};
}

std::string CookieIn(const std::string& setCookie) { return setCookie.substr(0, setCookie.find(';')); }

// The value of the first hidden field called name in a page.
std::string FieldValue(const std::string& page, const std::string& name) {
  const size_t at = page.find("name=\"" + name + "\" value=\"");
  if (at == std::string::npos) return {};
  const size_t from = at + name.size() + 15;
  return page.substr(from, page.find('"', from) - from);
}

ApiRequest Browser(const std::string& method, const std::string& cookie, const std::string& body) {
  ApiRequest req;
  req.method = method;
  req.cookie = cookie;
  req.body = body;
  req.contentType = "application/x-www-form-urlencoded";
  req.remoteAddr = "127.0.0.1";
  req.host = "127.0.0.1:8080";
  req.origin = "http://127.0.0.1:8080";
  req.secFetchSite = "same-origin";
  return req;
}

void LogIn() {
  const ApiResponse form = bench->Dispatch(Browser("GET", "", ""), "/admin/login");
  nonce = CookieIn(Header(form, "Set-Cookie"));
  const std::string formCsrf = FieldValue(form.text, "csrf");
  const ApiResponse in = bench->Dispatch(
      Browser("POST", nonce, "csrf=" + formCsrf + "&next=%2Fadmin&name=Fuzz&token=" + kOperatorToken), "/admin/login");
  session = CookieIn(Header(in, "Set-Cookie"));
  const ApiResponse home = bench->Dispatch(Browser("GET", session, ""), "/admin");
  csrf = FieldValue(home.text, "csrf");
  if (in.status != 303 || home.status != 200 || session.empty() || csrf.empty())
    Fail("the operator cannot log in to the console: " + std::to_string(in.status) + " " + std::to_string(home.status));
}

std::string Replaced(std::string s) {
  for (const auto& [word, by] : {std::pair<const char*, const std::string*>{"SESSION", &session}, {"NONCE", &nonce}, {"CSRF", &csrf}})
    for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + by->size())) s.replace(at, std::string(word).size(), *by);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bench = new fuzz::ServerBench();
  bench->AddConsole(kOperatorToken);
  LogIn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = vq::fuzz::Text(data, size);
  const size_t line = input.find('\n');
  const size_t line2 = line == std::string::npos ? std::string::npos : input.find('\n', line + 1);
  const std::string first = input.substr(0, line);
  const size_t space = first.find(' ');
  if (space == std::string::npos) return 0;
  const std::string cookie = line == std::string::npos ? "" : Replaced(input.substr(line + 1, line2 - line - 1));
  const std::string body = line2 == std::string::npos ? "" : Replaced(input.substr(line2 + 1));
  const std::string target = first.substr(space + 1);
  if (target.rfind("/admin", 0) != 0) return 0;

  const ApiResponse r = bench->Dispatch(Browser(first.substr(0, space), cookie, body), target);
  static const int kStatuses[] = {200, 303, 400, 401, 403, 404, 405, 413, 429};
  if (std::find(std::begin(kStatuses), std::end(kStatuses), r.status) == std::end(kStatuses))
    Fail("the console answered " + std::to_string(r.status) + " to " + first);
  const std::string shown = r.text.empty() ? r.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : r.text;
  if (input.find(kMarker) != std::string::npos && r.contentType.rfind("text/html", 0) == 0 && shown.find(kMarker) != std::string::npos)
    Fail("a page shows the request's markup unescaped");
  if (r.status == 303) {
    const std::string to = Header(r, "Location");
    if (to.rfind("/admin", 0) != 0 || to.find("//") != std::string::npos || to.find('\\') != std::string::npos)
      Fail("a redirect leads away from the console: " + to);
  }
  // A logout ends the session: the next input gets a fresh one. The clock moves on a minute now and then,
  // so the limit on failed logins keeps letting logins through; a session that ran out is renewed.
  static int inputs = 0;
  if (++inputs % 500 == 0) {
    bench->clock.advance(61);
    if (bench->Dispatch(Browser("GET", session, ""), "/admin").status != 200) LogIn();
  } else if (target.find("logout") != std::string::npos) {
    LogIn();
  }
  return 0;
}
