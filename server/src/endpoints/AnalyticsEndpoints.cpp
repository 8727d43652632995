/*
 * Takes in batches of analytics events for one player. A request with a wrong form, size or caller
 * is refused whole; after that the events are judged one by one, so a bad one is listed as
 * rejected while the others are still handed to the store. The gate and the inserts share one
 * transaction, committed after the last event.
 */
#include "endpoints/AnalyticsEndpoints.h"

#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"

namespace vq::server {

using nlohmann::json;

namespace {

bool IsName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

// Names the first problem found. Each test checks presence and type before reading a value, since
// get throws on a wrong type; the handler relies on this when it reads the same members unchecked.
std::string AnalyticsEventProblem(const json& e) {
  if (!e.is_object()) return "an event must be an object";
  if (!e.contains("name") || !e["name"].is_string() || !IsName(e["name"].get<std::string>()))
    return "\"name\" must be 1 to 64 letters, digits or '_'";
  if (!e.contains("time") || !e["time"].is_string() || !ParseWireTime(e["time"].get<std::string>()))
    return "\"time\" must be \"yyyy-MM-dd HH:mm:ss\"";
  if (e.contains("id") && !(e["id"].is_number_integer() && e["id"].get<int64_t>() >= 1))
    return "\"id\" must be a whole number from 1";
  if (e.contains("params")) {
    const json& p = e["params"];
    if (!p.is_object() || p.size() > 32) return "\"params\" must be an object of at most 32 members";
    for (const auto& [k, v] : p.items()) {
      if (k.empty() || k.size() > 64) return "a parameter name must be 1 to 64 bytes";
      // Sizes are in bytes, so a text with multi-byte UTF-8 characters reaches the limit sooner.
      // Fractions, booleans, null and nested values are refused.
      const bool text = v.is_string() && v.get<std::string>().size() <= 256;
      if (!text && !v.is_number_integer()) return "parameter \"" + k + "\" must be a text of at most 256 bytes or a whole number";
    }
  }
  return {};
}

void AddAnalyticsEndpoints(Router& router, const ServerContext& ctx) {
  // The handler keeps a reference to ctx, so ctx must outlive the router's use of it.
  router.post("/analytics", [&ctx](const ApiRequest& req) {
    const int64_t uid = req.query.integer("uid", 1);
    // Only the start is compared, so "application/json; charset=utf-8" passes too.
    if (req.contentType.rfind("application/json", 0) != 0)
      throw BadRequest("bad_content_type", "the batch is JSON: application/json");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a 'bad_json' answer.
    const json batch = json::parse(req.body, nullptr, false);
    if (batch.is_discarded()) throw BadRequest("bad_json", "the body is not JSON");
    if (!batch.is_array()) throw BadRequest("bad_json", "the body must be a JSON array of events");
    if (batch.size() > kMaxAnalyticsBatch)
      throw BadRequest("too_many_events", "at most " + std::to_string(kMaxAnalyticsBatch) + " events a batch");

    // Read once, so all events of a batch are stored with the same arrival time.
    const std::string now = FormatWireTime(ctx.clock.now());
    auto tx = ctx.store.begin();
    // Access::Token makes EnterGate throw when no token was sent, so the identity is set when the
    // loop dereferences it.
    const Caller caller = EnterGate(*tx, ctx, req, uid, Access::Token);
    int accepted = 0;
    int duplicates = 0;
    json rejected = json::array();
    for (size_t i = 0; i < batch.size(); ++i) {
      const json& e = batch[i];
      if (const std::string problem = AnalyticsEventProblem(e); !problem.empty()) {
        // The index is the position in the batch as sent, from 0: if the second of three events is
        // bad, the answer lists index 1.
        rejected.push_back({{"index", i}, {"error", problem}});
        continue;
      }
      AnalyticsEvent ev;
      if (e.contains("id")) ev.clientId = e["id"].get<int64_t>();
      ev.name = e["name"].get<std::string>();
      ev.params = e.contains("params") ? e["params"].dump() : "{}";
      ev.time = e["time"].get<std::string>();
      if (tx->insertAnalytics(*caller.identity, ev, now))
        ++accepted;
      else
        ++duplicates;
    }
    tx->commit();
    return Ok({{"accepted", accepted}, {"duplicates", duplicates}, {"rejected", std::move(rejected)}});
  });
}

}  // namespace vq::server
