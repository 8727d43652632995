/*
 * Plays the game's backend for the tests by answering the requests that a fault-injecting server
 * hands to one handler, chosen by path under a common prefix. A login finds or creates the device
 * and gives it a new token, which the report paths then require together with the matching uid.
 * Reports go into maps keyed by identity and local id, so a repeated one raises a counter instead
 * of adding a row. Tests preset replies and read the counters from outside, and one mutex guards
 * this state between them and the handler.
 */
#include "FakeBackend.h"

#include <gtest/gtest.h>

#include "platform/services/Application.h"

namespace vq::test {

FakeBackend::FakeBackend() : server([this](const FaultRequest& r) { return Handle(r); }) {
  // Started in the body, once all members are constructed, because Handle may be called from here
  // on and uses them.
  EXPECT_TRUE(server.Start());
}

void FakeBackend::SetTime(const std::string& text) {
  std::lock_guard<std::mutex> l(m_);
  time_ = text;
}
void FakeBackend::SetRanks(int level, int days, const std::string& reply) {
  std::lock_guard<std::mutex> l(m_);
  ranks_[{level, days}] = reply;
}
void FakeBackend::SetLoginReward(const std::string& reply) {
  std::lock_guard<std::mutex> l(m_);
  loginReward_ = reply;
}
void FakeBackend::SetLoginReply(const std::string& reply) {
  std::lock_guard<std::mutex> l(m_);
  loginReply_ = reply;
}
// Registers this machine's own device id, so a later login with the same uid finds the entry. The
// token map gets a copy as well, which lets reports pass without any login.
void FakeBackend::AddPlayer(int64_t uid, int64_t deviceId, const std::string& token) {
  std::lock_guard<std::mutex> l(m_);
  Device d{uid, deviceId, token};
  devicesByDid_[Application::deviceUniqueIdentifier()] = d;
  devicesByToken_[token] = d;
}

int FakeBackend::bookingsStored() const {
  std::lock_guard<std::mutex> l(m_);
  return static_cast<int>(bookings_.size());
}
int FakeBackend::levelsStored() const {
  std::lock_guard<std::mutex> l(m_);
  return static_cast<int>(levels_.size());
}
// Adds up the sends, repeats included, of each stored row with this local id, whatever its uid and
// device.
int FakeBackend::bookingReports(int64_t localId) const {
  std::lock_guard<std::mutex> l(m_);
  int n = 0;
  for (const auto& [k, v] : bookings_)
    if (std::get<2>(k) == localId) n += v.reports;
  return n;
}
int FakeBackend::levelReports(int64_t localId) const {
  std::lock_guard<std::mutex> l(m_);
  int n = 0;
  for (const auto& [k, v] : levels_)
    if (k.second == localId) n += v.reports;
  return n;
}
int FakeBackend::refused() const {
  std::lock_guard<std::mutex> l(m_);
  return refused_;
}
std::string FakeBackend::replayOf(int64_t uid, int64_t localId) const {
  std::lock_guard<std::mutex> l(m_);
  auto it = replays_.find({uid, localId});
  return it == replays_.end() ? std::string() : it->second;
}
int FakeBackend::replayReports() const {
  std::lock_guard<std::mutex> l(m_);
  return replayReports_;
}
std::string FakeBackend::lastToken() const {
  std::lock_guard<std::mutex> l(m_);
  return lastToken_;
}

// Runs with the mutex already held by Handle; locking it here again would deadlock. The token must
// be known and belong to the uid in the request.
bool FakeBackend::Authorized(const FaultRequest& r, int64_t uid) {
  auto h = r.headers.find("authorization");
  if (h == r.headers.end() || h->second.rfind("Bearer ", 0) != 0) return false;
  auto d = devicesByToken_.find(h->second.substr(7));
  return d != devicesByToken_.end() && d->second.uid == uid;
}

FaultReply FakeBackend::Handle(const FaultRequest& r) {
  std::lock_guard<std::mutex> l(m_);
  const std::string prefix = "/velquora";
  if (r.path.rfind(prefix, 0) != 0) return {404, R"({"ret":404})"};
  const std::string path = r.path.substr(prefix.size());
  // The leading "0" turns a missing parameter into 0, where stoll would throw on an empty text;
  // "77" becomes "077" and still reads as 77.
  const int64_t uid = std::stoll("0" + r.Q("uid"));
  if (path == "/login") {
    // A preset reply goes out as it is and leaves devices and tokens untouched.
    if (!loginReply_.empty()) return {200, loginReply_};
    // An unknown device gets a blank entry here, recognised by uid 0 below. It receives new ids
    // only if the request claims no uid.
    Device& d = devicesByDid_[r.Q("did")];
    if (d.uid == 0) {
      if (uid != 0) return {404, R"({"ret":404})"};
      d.uid = nextUid++;
      d.id = nextDeviceId++;
    } else if (uid != d.uid) {
      return {403, R"({"ret":403})"};
    }
    // Dropping the old token leaves the newest one as the only token valid for the device.
    devicesByToken_.erase(d.token);
    d.token = "tok" + std::to_string(++tokenSerial_) + "x" + std::to_string(d.uid);
    devicesByToken_[d.token] = d;
    lastToken_ = d.token;
    return {200, R"({"ret":0,"uid":)" + std::to_string(d.uid) + R"(,"did":)" + std::to_string(d.id) +
                     R"(,"lver":"1.0.0","fu":0,"showrank":1,"token":")" + d.token + "\"}"};
  }
  if (path == "/time") return {200, R"({"ret":0,"time":")" + time_ + "\"}"};
  if (path == "/queryuser") return {200, R"({"ret":0,"user":{"uid":)" + std::to_string(uid) + "}}"};
  if (path == "/snapshot" || path == "/booking") return {200, R"({"ret":0})"};
  if (path == "/queryrank") {
    auto it = ranks_.find({std::stoi("0" + r.Q("l")), std::stoi("0" + r.Q("day"))});
    return {200, it == ranks_.end() ? R"({"ret":0,"ranks":[]})" : it->second};
  }
  if (path == "/loginreward") return {200, loginReward_};
  if (path == "/report_booking" || path == "/report_level") {
    if (!Authorized(r, uid)) {
      ++refused_;
      return {401, R"({"ret":401,"error":"bad_token"})"};
    }
    // Looking up with [] finds the row of an earlier send or creates an empty one, so the same key
    // never makes two rows.
    Stored& s = path == "/report_booking"
                    ? bookings_[{uid, std::stoll("0" + r.Q("did")), std::stoll("0" + r.Q("id"))}]
                    : levels_[{uid, std::stoll("0" + r.Q("local_id"))}];
    // The id is given on the first arrival only. A report repeated after a lost answer gets the
    // same id back.
    if (s.serverId == 0) s.serverId = nextRowId_++;
    ++s.reports;
    return {200, R"({"ret":0,"id_in_server":)" + std::to_string(s.serverId) + "}"};
  }
  if (path == "/report_replay") {
    if (!Authorized(r, uid)) {
      ++refused_;
      return {401, R"({"ret":401,"error":"bad_token"})"};
    }
    // Counted before the status is looked at, so a replay refused here counts as well.
    ++replayReports_;
    if (replayStatus != 200) return {replayStatus, R"({"ret":6,"error":"too_large"})"};
    replays_[{uid, std::stoll("0" + r.Q("local_id"))}] = r.body;
    return {200, R"({"ret":0,"id_in_server":1,"state":"waiting"})"};
  }
  return {404, R"({"ret":404})"};
}

}  // namespace vq::test
