/*
 * Turns login arguments and report structs into the key and value pairs of a request. Numbers
 * become decimal text through S, while text fields go in unchanged and without any encoding. The
 * functions keep no state and check no ranges, so a test can build a request with values the
 * server should refuse.
 */
#include "support/GameRequests.h"

#include "domain/CheckValue.h"

namespace vq::server::testing {

namespace {
std::string S(int64_t v) { return std::to_string(v); }
}  // namespace

Query LoginQuery(int64_t uid, const std::string& did, const std::string& model, int width, int height,
                 const std::string& ver) {
  return {{"uid", S(uid)}, {"ver", ver}, {"did", did}, {"model", model}, {"width", S(width)}, {"height", S(height)}};
}

Query BookingQuery(const BookingReport& r) {
  // The value is worked out from the same four fields that are sent, so changing delta alone still
  // gives a matching sum. A test of a wrong sum sets the field itself.
  const std::string sum = r.sum.empty() ? CheckValue(r.event, r.type, r.delta, r.result) : r.sum;
  return {{"uid", S(r.uid)},       {"did", S(r.device)},     {"id", S(r.localId)},  {"event", S(r.event)},
          {"type", S(r.type)},     {"delta", S(r.delta)},    {"result", S(r.result)}, {"note", r.note},
          {"time", r.time},        {"timelocal", r.timeLocal}, {"sum", sum},        {"ver", r.ver}};
}

Query LevelQuery(const LevelReport& r) {
  // The local id goes out under both local_id and localid, filled from one field so they agree.
  return {{"uid", S(r.uid)},
          {"local_id", S(r.localId)},
          {"level", S(r.level)},
          {"waydire", S(r.wayDire)},
          {"scene", S(r.scene)},
          {"weather", S(r.weather)},
          {"pass", S(r.pass)},
          {"score", S(r.score)},
          {"duration", S(r.duration)},
          {"bike", S(r.bike)},
          {"boosters", r.boosters},
          {"inter_ad", S(r.interAd)},
          {"meters", S(r.meters)},
          {"remain", S(r.remain)},
          {"revive_num", S(r.reviveNum)},
          {"revive_ad", S(r.reviveAd)},
          {"revive_gem", S(r.reviveGem)},
          {"revive_cant", S(r.reviveCant)},
          {"starttimelocal", r.startTimeLocal},
          {"endtimelocal", r.endTimeLocal},
          {"starttime", r.startTime},
          {"endtime", r.endTime},
          {"ver", r.ver},
          {"localid", S(r.localId)}};
}

}  // namespace vq::server::testing
