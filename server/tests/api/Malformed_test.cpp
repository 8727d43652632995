/*
 * Sends a table of broken requests as raw method, target and body, and checks that each is refused
 * with the expected status and a JSON error. Afterwards it checks that the server still answers
 * and that no refused row was booked or flagged. A second test shows the opposite case, where
 * extra keys in a good login do no harm.
 */
#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, MalformedRequestsGetAClearErrorAndNeverHurtTheServer) {
  Player p = Login("malformed");
  const std::string uid = std::to_string(p.uid);
  // A well-formed row that the booking cases start from, so each of them differs from a good
  // request in one key.
  BookingReport b;
  b.uid = p.uid;
  b.device = p.device;
  // Builds the query for b, then replaces the value of one key, or removes the key when the value
  // is "<drop>". The other keys, the check value among them, stay as BookingQuery wrote them. A
  // key that is not in the query changes nothing.
  auto booking = [&](const std::string& key, const std::string& value) {
    Query q = BookingQuery(b);
    for (auto& [k, v] : q)
      if (k == key) v = value;
    if (value == "<drop>") q.erase(std::remove_if(q.begin(), q.end(), [&](auto& kv) { return kv.first == key; }), q.end());
    return "/velquora/report_booking?" + EncodeQuery(q);
  };
  const std::string form = "/velquora/snapshot?uid=" + uid;
  // A complete form, with %7B%7D as the escaped "{}". The broken-escape case appends one pair to
  // it, so that pair is the only fault.
  const std::string goodForm = "gem=1&coin=2&uname=a&avatar=1&dress=%7B%7D&exp=3";
  const std::string analytics = "/velquora/analytics?uid=" + uid;

  struct Case {
    const char* name;
    std::string method;
    std::string target;
    std::string body;
    std::string type;
    int status;
    const char* error;
  };
  // Targets with broken escapes or odd bytes are spelled out by hand, since EncodeQuery is there
  // to produce well-formed ones. Values sit just past a rule where that matters: 3000000000
  // exceeds the signed 32-bit maximum of 2147483647 yet would fit unsigned, and %C0%AF is a
  // two-byte spelling of "/" that UTF-8 forbids.
  const std::vector<Case> cases = {
      {"broken escape", "GET", "/velquora/login?uid=0&did=a%zzb", "", "", 400, "bad_encoding"},
      {"cut-off escape", "GET", "/velquora/login?uid=0&did=a%2", "", "", 400, "bad_encoding"},
      {"key given twice", "GET", "/velquora/login?uid=0&uid=1&did=x", "", "", 400, "duplicate_key"},
      {"empty key", "GET", "/velquora/login?=x&uid=0&did=a", "", "", 400, "bad_encoding"},
      {"number that is not one", "GET", "/velquora/login?uid=abc&did=x", "", "", 400, "bad_value"},
      {"number too large for 64 bits", "GET", "/velquora/login?uid=99999999999999999999&did=x", "", "", 400, "bad_value"},
      {"number with a sign", "GET", "/velquora/login?uid=+1&did=x", "", "", 400, "bad_value"},
      {"number with a fraction", "GET", "/velquora/login?uid=1.5&did=x", "", "", 400, "bad_value"},
      {"missing key", "GET", "/velquora/login?did=x", "", "", 400, "missing_key"},
      {"NUL in text", "GET", "/velquora/login?uid=0&did=a%00b", "", "", 400, "bad_encoding"},
      {"bytes that are not UTF-8", "GET", "/velquora/login?uid=0&did=%FF%FE", "", "", 400, "bad_encoding"},
      {"overlong UTF-8", "GET", "/velquora/login?uid=0&did=%C0%AF", "", "", 400, "bad_encoding"},
      {"text too long", "GET", "/velquora/login?uid=0&did=" + std::string(200, 'x'), "", "", 400, "bad_value"},
      {"a date that does not exist", "GET", booking("time", "2024-02-30 10:00:00"), "", "", 400, "bad_value"},
      {"a time with a fraction", "GET", booking("time", "2024-03-01 12:00:00.5"), "", "", 400, "bad_value"},
      {"a bare date", "GET", booking("timelocal", "2024-03-01"), "", "", 400, "bad_value"},
      {"no check value", "GET", booking("sum", "<drop>"), "", "", 400, "missing_key"},
      {"note too long", "GET", booking("note", std::string(300, 'n')), "", "", 400, "bad_value"},
      {"local ids that disagree", "GET",
       [&] {
         // The race id travels under two keys, local_id and localid. Both start as 3 and the last
         // pair is changed to 4, so this case depends on the order in which LevelQuery adds its
         // keys.
         LevelReport r;
         r.uid = p.uid;
         r.localId = 3;
         Query q = LevelQuery(r);
         q.back().second = "4";  // "localid" comes last
         return "/velquora/report_level?" + EncodeQuery(q);
       }(),
       "", "", 400, "bad_value"},
      {"score beyond 32 bits", "GET",
       "/velquora/report_level?uid=" + uid + "&local_id=1&level=9901&waydire=1&scene=1&weather=1&pass=1&score=3000000000",
       "", "", 400, "bad_value"},
      {"snapshot sent as JSON", "POST", form, "{}", "application/json", 400, "bad_content_type"},
      {"snapshot dress that is not JSON", "POST", form, "gem=1&coin=2&uname=a&avatar=1&dress=nope&exp=3",
       "application/x-www-form-urlencoded", 400, "bad_value"},
      {"snapshot without exp", "POST", form, "gem=1&coin=2&uname=a&avatar=1&dress=%7B%7D",
       "application/x-www-form-urlencoded", 400, "missing_key"},
      {"snapshot form with a broken escape", "POST", form, goodForm + "&x=%G1", "application/x-www-form-urlencoded",
       400, "bad_encoding"},
      {"analytics that is not JSON", "POST", analytics, "[{", "application/json", 400, "bad_json"},
      {"analytics that is not an array", "POST", analytics, R"({"name":"x"})", "application/json", 400, "bad_json"},
      {"analytics nested deep", "POST", analytics, std::string(100000, '['), "application/json", 400, "bad_json"},
      {"analytics batch too long", "POST", analytics,
       [] {
         // Makes 501 events that are valid one by one, with a comma before each but the first. At
         // about 42 bytes each they come to some 21 KB, well below the 300 KB body used for the
         // size case, so the count is what gets refused.
         std::string s = "[";
         for (int i = 0; i < 501; ++i) s += std::string(i ? "," : "") + R"({"name":"a","time":"2024-03-01 12:00:00"})";
         return s + "]";
       }(),
       "application/json", 400, "too_many_events"},
      {"body larger than allowed", "POST", analytics, std::string(300 * 1024, ' '), "application/json", 413,
       "too_large"},
      {"address longer than allowed", "GET", "/velquora/login?uid=0&did=" + std::string(9000, 'y'), "", "", 414,
       "too_large"},
      {"period of no board", "GET", "/velquora/queryrank?uid=0&ver=1&l=9901&day=0", "", "", 400, "bad_value"},
      {"unknown path", "GET", "/velquora/unknown", "", "", 404, "unknown_path"},
      {"unknown path that is not UTF-8", "GET", "/velquora/%FF%00x", "", "", 404, "unknown_path"},
      {"wrong method", "DELETE", "/velquora/login?uid=0&did=x", "", "", 405, "method_not_allowed"},
  };
  // The client carries a valid token, so a missing login cannot be the reason for a refusal. One
  // client serves all cases, which also shows that a bad request does not spoil the ones after it.
  const TestClient c = client(p.token);
  for (const Case& k : cases) {
    const Reply r = c.raw(k.method, k.target, k.body, k.type);
    EXPECT_EQ(r.status, k.status) << k.name << ": " << r.text.substr(0, 200);
    // This must be an assertion, because value() throws on JSON that is not an object.
    ASSERT_TRUE(r.body.is_object()) << k.name << ": " << r.text.substr(0, 200);
    // A missing "ret" reads as 0 and fails here, as refusals carry 1 or more.
    EXPECT_GE(r.body.value("ret", 0), 1) << k.name;
    EXPECT_EQ(r.body.value("error", ""), k.error) << k.name;
    EXPECT_FALSE(r.body.value("message", "").empty()) << k.name;
  }
  // These checks come after the whole table: the server is still up, no player was flagged, and
  // none of the refused bookings left a row.
  EXPECT_EQ(Get("/health", {}).status, 200);
  EXPECT_TRUE(Flagged().empty());
  EXPECT_EQ(Get("/velquora/booking", {{"uid", uid}}).body["count"], 0);
}

TEST_P(ApiTest, UnknownKeysAreIgnored) {
  Query q = LoginQuery(0, "extra-keys");
  q.emplace_back("campaign", "spring");
  // An unknown key may even have an empty value; an empty key name, by contrast, is refused as
  // bad_encoding.
  q.emplace_back("x", "");
  EXPECT_EQ(Get("/velquora/login", q).status, 200);
}

}  // namespace
}  // namespace vq::server::testing
