// A stand-in for the backend on the fault-injecting server: logins hand out ids above 2^32 and a token,
// reports are stored once per local row id (a repeat gets the same id back) and need the token, and the
// clock, leaderboards and login rewards answer what the test sets.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "support/FaultServer.h"

namespace vq::test {

class FakeBackend {
 public:
  FakeBackend();
  /// The base address the game is pointed at ("http://127.0.0.1:<port>/velquora").
  std::string base() const { return server.base() + "/velquora"; }

  void SetTime(const std::string& text);
  void SetRanks(int level, int days, const std::string& reply);
  void SetLoginReward(const std::string& reply);
  void SetLoginReply(const std::string& reply);  // replaces the normal login answer
  /// Makes a player with a device and token the way a login would, without one.
  void AddPlayer(int64_t uid, int64_t deviceId, const std::string& token);

  int bookingsStored() const;
  int levelsStored() const;
  /// How often the row with this local id was reported (stored once whatever the count).
  int bookingReports(int64_t localId) const;
  int levelReports(int64_t localId) const;
  /// The replay sent for the player's race (the last one sent); "" for none.
  std::string replayOf(int64_t uid, int64_t localId) const;
  int replayReports() const;
  /// How "/report_replay" answers (200: taken).
  int replayStatus = 200;
  /// Reports refused for a missing or wrong token.
  int refused() const;
  std::string lastToken() const;

  FaultServer server;
  int64_t nextUid = 4294967301;       // above 2^32: an id must survive as a 64-bit number
  int64_t nextDeviceId = 3000000007;

 private:
  FaultReply Handle(const FaultRequest& r);
  bool Authorized(const FaultRequest& r, int64_t uid);

  mutable std::mutex m_;
  std::string time_ = "2025-03-04 10:00:00";
  std::map<std::pair<int, int>, std::string> ranks_;
  std::string loginReward_ = R"({"ret":0,"rewards":[[{"t":2,"n":100}]],"streak_bonus":[]})";
  std::string loginReply_;
  struct Device {
    int64_t uid = 0, id = 0;
    std::string token;
  };
  std::map<std::string, Device> devicesByDid_;
  std::map<std::string, Device> devicesByToken_;
  struct Stored {
    int64_t serverId = 0;
    int reports = 0;
  };
  std::map<std::tuple<int64_t, int64_t, int64_t>, Stored> bookings_;
  std::map<std::pair<int64_t, int64_t>, Stored> levels_;
  std::map<std::pair<int64_t, int64_t>, std::string> replays_;
  int replayReports_ = 0;
  int64_t nextRowId_ = 9000000001;
  int refused_ = 0;
  std::string lastToken_;
  int tokenSerial_ = 0;
};

}  // namespace vq::test
