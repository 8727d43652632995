// The rows the server keeps, as the storage interface hands them in and out. Times are the game's
// "yyyy-MM-dd HH:mm:ss" texts; days are whole days since 1970-01-01 (UTC).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

/// Who a device token belongs to.
struct Identity {
  int64_t uid = 0;
  int64_t deviceId = 0;
};

/// What a login tells about the device.
struct DeviceLogin {
  std::string did;  // the platform's device identifier
  std::string model;
  std::string ver;
  int width = 0;
  int height = 0;
};

struct PlayerRecord {
  int64_t uid = 0;
  std::string uname;
  int avatar = 1;
  int64_t exp = 0;
  int64_t gem = 0;
  int64_t coin = 0;
  std::string dress = "{}";
  std::string created;
  std::string snapshotTime;
  bool flagged = false;
};

/// The wallet and profile the game uploads with "/snapshot".
struct Snapshot {
  int64_t gem = 0;
  int64_t coin = 0;
  std::string uname;
  int avatar = 1;
  std::string dress = "{}";
  int64_t exp = 0;
};

/// One ledger row as reported; (uid, device, localId) identifies it.
struct BookingRow {
  int64_t uid = 0;
  int64_t device = 0;
  int64_t localId = 0;
  int event = 0;
  int type = 0;
  int64_t delta = 0;
  int64_t result = 0;
  std::string note;
  std::string time;
  std::string timeLocal;
  std::string sum;
  std::string ver;
  std::string received;
  std::string flag;  // the reasons it is implausible, comma-separated; empty when sound
};

/// One race attempt as reported; (uid, localId) identifies it.
struct LevelRow {
  int64_t uid = 0;
  int64_t device = 0;
  int64_t localId = 0;
  int level = 0;
  int wayDire = 0;
  int scene = 0;
  int weather = 0;
  int pass = 0;
  int64_t score = 0;
  int64_t duration = 0;
  int bike = 0;
  std::string boosters;
  int interAd = 0;
  int64_t meters = 0;
  int remain = 0;
  int reviveNum = 0;
  int reviveAd = 0;
  int reviveGem = 0;
  int reviveCant = 0;
  std::string startTimeLocal;
  std::string endTimeLocal;
  std::string startTime;
  std::string endTime;
  std::string ver;
  std::string received;
  std::string flag;
};

/// A player's best on a board for one day; the board's order is rankKey ascending, then time.
struct BestOffer {
  int level = 0;
  int64_t day = 0;
  int64_t uid = 0;
  int64_t score = 0;
  int64_t rankKey = 0;  // score, negated on boards where the highest wins
  std::string time;
};

struct RankEntry {
  int64_t rankKey = 0;
  int64_t uid = 0;
  std::string uname;
  int avatar = 1;
  int64_t exp = 0;
  int64_t score = 0;
  std::string time;
  bool verified = false;  // the server re-rode this best and it came out as reported
};

/// Where a race's replay stands.
enum class ReplayState : int {
  Waiting = 0,       // stored, not checked yet
  Checking = 1,      // a worker is re-riding it (since `checking_since`)
  Verified = 2,      // re-ridden: the same score, distance and duration as reported
  Mismatch = 3,      // re-ridden and different (the player is flagged)
  Unverifiable = 4,  // recorded on another build: this server cannot re-ride it
};
inline const char* ReplayStateName(ReplayState s) {
  switch (s) {
    case ReplayState::Waiting: return "waiting";
    case ReplayState::Checking: return "checking";
    case ReplayState::Verified: return "verified";
    case ReplayState::Mismatch: return "mismatch";
    case ReplayState::Unverifiable: return "unverifiable";
  }
  return "unknown";
}

/// A race's replay as uploaded; the race row is levelId.
struct ReplayRow {
  int64_t levelId = 0;
  int64_t uid = 0;
  std::string build;
  std::string replay;
  std::string received;
  ReplayState state = ReplayState::Waiting;
  std::string detail;  // why it is unverifiable, or what differed
};

/// A replay taken by a worker, with the race as it was reported.
struct ReplayJob {
  int64_t levelId = 0;
  std::string replay;
  LevelRow race;
};

struct AnalyticsEvent {
  std::optional<int64_t> clientId;  // the client's own sequence number, when it sends one
  std::string name;
  std::string params;  // a JSON object's text
  std::string time;
};

struct FlagRecord {
  std::string kind;  // "booking" or "level"
  int64_t rowId = 0;
  std::string reason;
  std::string created;
  std::string row;  // a one-line summary of the flagged row
};

struct FlaggedPlayer {
  int64_t uid = 0;
  std::string uname;
  std::vector<FlagRecord> flags;
};

}  // namespace vq::server
