/*
 * Runs the server's endpoints inside a fuzz harness and judges what they answer. The constructor
 * opens a store, registers the endpoint groups on the router and logs a player in; Send puts that
 * player's token on a request and passes it to Dispatch, which decodes the query and routes the
 * result. CheckShape tests a reply and CheckParams tests the decoding alone, both reporting a
 * broken rule through Fail. Store, router, clock and token live as long as the bench, so what one
 * input changes is still there for the next.
 */
#include "ServerBench.h"

#include <filesystem>
#include <set>

#include "FuzzSupport.h"
#include "app/ServerApp.h"
#include "domain/WireTime.h"
#include "endpoints/AnalyticsEndpoints.h"
#include "endpoints/LoginRewardEndpoints.h"
#include "endpoints/ProfileEndpoints.h"
#include "endpoints/RankEndpoints.h"
#include "endpoints/ReportEndpoints.h"
#include "endpoints/TimeEndpoints.h"
#include "http/ApiError.h"
#include "store/OpenStore.h"

namespace vq::server::fuzz {

using nlohmann::json;
using vq::fuzz::Fail;

namespace {

ServerConfig Settings() {
  ServerConfig c;
  c.rateLimitPerMinute = 0;  // millions of requests from one device
  // The constructor gives RaceLimits the same 286, so the two numbers have to change together.
  c.topSpeedKmh = 286;
  return c;
}

// Percent-encodes each byte that is not a letter, digit or one of "-._~", so a space becomes %20
// and the bytes C3 A9 become %C3%A9. The loop variable is unsigned because a negative char would
// break both isalnum and the index into hex.
std::string Encoded(const std::string& s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool Decimal(const std::string& s) {
  const size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
  // Refuses the empty text and a lone "-", which have no digit after the optional sign.
  if (s.size() == from) return false;
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A typed read answers or refuses as a bad request; nothing else may come out of it.
template <class F>
bool Reads(F read) {
  // Only ApiError is caught; any other exception leaves the harness and ends the run. A refusal
  // gives false, so callers can join the check of the value with && and skip it when nothing was
  // read.
  try {
    read();
    return true;
  } catch (const ApiError& e) {
    if (e.status != 400) Fail(std::string("a typed read refused with status ") + std::to_string(e.status));
    return false;
  }
}

}  // namespace

ServerBench::ServerBench() : config(Settings()) {
  vq::fuzz::QuietLogs();
  dataDir = vq::fuzz::ScratchFolder() + "/server";
  std::filesystem::create_directories(dataDir);
  store = OpenStore("", dataDir);
  ctx = std::make_unique<ServerContext>(ServerContext{*store, config, clock, RaceLimits{286, config.physicsTolerance}, nullptr});
  AddProfileEndpoints(router, *ctx);
  AddReportEndpoints(router, *ctx);
  AddRankEndpoints(router, *ctx);
  AddTimeEndpoints(router, *ctx);
  AddLoginRewardEndpoints(router, *ctx);
  AddAnalyticsEndpoints(router, *ctx);
  did = "b5b5dee6415cb277632511973a12cc1c";
  // The token is still empty here, so Send leaves the authorization out. A missing uid or did
  // reads as 0 below and fails like a wrong number.
  const ApiResponse r = Send("GET", "/velquora/login?uid=0&ver=1.0.0&did=" + did + "&model=Linux%20x86_64&width=1280&height=720");
  const json b = Body(r);
  if (r.status != 200 || b.value("uid", 0) != 1 || b.value("did", 0) != 1) Fail("the first login is not player 1 on device 1: " + b.dump());
  uid = 1;
  token = b["token"].get<std::string>();
}

ApiResponse ServerBench::Send(const std::string& method, const std::string& target, const std::string& body,
                              const std::string& contentType) {
  ApiRequest req;
  req.method = method;
  req.body = body;
  req.contentType = contentType;
  if (!token.empty()) req.authorization = "Bearer " + token;
  req.remoteAddr = "127.0.0.1";
  return Dispatch(std::move(req), target);
}

ApiResponse ServerBench::Dispatch(ApiRequest req, const std::string& target) const {
  const size_t q = target.find('?');
  // Without a '?' q is npos and substr takes the whole target. With "/velquora/time?uid=1" the
  // path comes from "/velquora/time" and the query is "uid=1".
  req.path = router.localPath(target.substr(0, q));
  try {
    if (q != std::string::npos) req.query = Params::Parse(std::string_view(target).substr(q + 1), "query");
  } catch (const ApiError& e) {
    // A query that cannot be decoded is answered here and does not reach the router. Exceptions
    // from the dispatch below are not caught, so they surface in the harness.
    return ErrorReply(e.status, e.ret, e.code, e.what());
  }
  return router.dispatch(req);
}

void ServerBench::AddConsole(const std::string& operatorToken) {
  // The settings are changed before the Console is built from them, and stats has to exist before
  // it is dereferenced for the console.
  config.console.token = operatorToken;
  config.console.loginAttemptsPerMinute = 1000;  // the most the settings allow
  stats = std::make_unique<RequestStats>(std::vector<std::string>{"/login", "/report_booking"});
  console = std::make_unique<Console>(config, clock, OpenConsoleStore("", dataDir, *store), *stats, false);
  console->addRoutes(router);
}

json ServerBench::Body(const ApiResponse& r) {
  if (r.text.empty()) return r.body;
  // Parsing without exceptions turns broken text into a discarded value, which is not an object,
  // so CheckShape reports it with the name of the request.
  return json::parse(r.text, nullptr, false);
}

void ServerBench::CheckShape(const ApiResponse& r, const std::string& what) {
  // Maps each allowed refusal status to its "ret" and its error codes. A 404 passes with "ret" 4
  // and "unknown_player", but not with "ret" 1; a status without a row, such as 500, fails.
  static const std::map<int, std::pair<int, std::set<std::string>>> kRefusals = {
      {400, {1, {"missing_key", "bad_value", "bad_encoding", "duplicate_key", "bad_content_type", "bad_json", "too_many_events", "bad_request"}}},
      {401, {2, {"no_token", "bad_token"}}},
      {403, {3, {"wrong_player", "wrong_device", "not_owner"}}},
      {404, {4, {"unknown_path", "unknown_player"}}},
      {405, {1, {"method_not_allowed"}}},
      {413, {6, {"too_large"}}},
  };
  const json b = Body(r);
  if (!b.is_object() || !b.contains("ret") || !b["ret"].is_number_integer()) Fail(what + ": a reply without \"ret\"");
  // The body must go out as the listener writes it, whatever bytes the request held.
  (void)b.dump(-1, ' ', false, json::error_handler_t::replace);
  if (r.status == 200) {
    if (b["ret"] != 0) Fail(what + ": a 200 reply with \"ret\" " + b["ret"].dump());
    return;
  }
  const auto it = kRefusals.find(r.status);
  if (it == kRefusals.end()) Fail(what + ": status " + std::to_string(r.status) + " " + b.dump());
  // Each contains comes before its lookup because b is const, and reading a missing key of a const
  // json object is undefined.
  if (b["ret"] != it->second.first || !b.contains("error") || !b["error"].is_string() ||
      !it->second.second.count(b["error"].get<std::string>()) || !b.contains("message") || !b["message"].is_string())
    Fail(what + ": a refusal out of the table: " + std::to_string(r.status) + " " + b.dump());
}

// Keeps later requests working after a login replaced the token; a refused login or one for
// another uid changes nothing. Check the reply with CheckShape first, since value throws on a body
// that is not an object.
void ServerBench::TakeLogin(const ApiResponse& r) {
  const json b = Body(r);
  if (r.status == 200 && b.value("uid", int64_t{0}) == uid && b.contains("token")) token = b["token"].get<std::string>();
}

void CheckParams(const std::string& text, const char* what) {
  Params p;
  try {
    p = Params::Parse(text, what);
  } catch (const ApiError& e) {
    if (e.status != 400 || (e.code != "bad_encoding" && e.code != "duplicate_key"))
      Fail("decoding refused with " + std::to_string(e.status) + " " + e.code);
    return;
  }
  std::set<std::string> keys;
  std::string again;
  for (const auto& [k, v] : p.items()) {
    if (k.empty()) Fail("an empty key was decoded");
    if (!keys.insert(k).second) Fail("a key was decoded twice: " + k);
    if (!IsCleanUtf8(k) || !IsCleanUtf8(v)) Fail("a key or value is not clean UTF-8");
    // Encoding both sides keeps separators inside the data apart from real ones: key "a b" with
    // value "1&2" becomes a%20b=1%262.
    again += (again.empty() ? "" : "&") + Encoded(k) + "=" + Encoded(v);
  }
  // This second decoding stands outside the try, so a refusal of text that was just encoded ends
  // the run.
  const Params back = Params::Parse(again, what);
  if (back.items() != p.items()) Fail("the items do not decode the same once encoded again");
  for (const auto& item : p.items()) {
    // Named references are used because standard C++ lets a lambda capture a structured binding
    // only from C++20 on.
    const std::string& k = item.first;
    const std::string& v = item.second;
    int64_t n = 0;
    // Decimal is asked before stoll, which would otherwise accept leading spaces or trailing
    // letters and hide a loose read.
    if (Reads([&] { n = p.integer(k); }) && (!Decimal(v) || n != std::stoll(v)))
      Fail("\"" + v + "\" read as the whole number " + std::to_string(n));
    int small = 0;
    if (Reads([&] { small = p.int32(k, -5, 5); }) && (small < -5 || small > 5)) Fail("a bounded read is out of its bounds");
    std::string t;
    if (Reads([&] { t = p.time(k); }) && (!ParseWireTime(t) || FormatWireTime(*ParseWireTime(t)) != t))
      Fail("\"" + t + "\" was read as a time that does not read back the same");
    if (Reads([&] { t = p.text(k, 8); }) && (t.size() > 8 || t != v)) Fail("a text longer than its limit was read");
  }
}

}  // namespace vq::server::fuzz
