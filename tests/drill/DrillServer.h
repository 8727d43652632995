// The backend the kill drill's games upload to: a real velquora-server on 127.0.0.1 (a free port) with
// its SQLite store in the drill's work folder, no request limit (the drill's games live faster than
// players), and read-only looks into that store for what reached it from one lane's devices.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace vq::drill {

/// A ledger row as the server stored it.
struct ServerBooking {
  int64_t serverId = 0, uid = 0, event = 0, type = 0, delta = 0, result = 0;
  std::string note;
};

/// A race as the server stored it.
struct ServerLevel {
  int64_t serverId = 0, uid = 0, level = 0, reviveNum = 0, reviveGem = 0;
  bool finished = false;
};

/// What one lane's devices uploaded, by the game's local ids; a local id sent more than once (under two
/// players, say) is listed in `twice`.
struct Uploaded {
  std::map<int64_t, ServerBooking> bookings;
  std::map<int64_t, ServerLevel> levels;
  std::set<int64_t> bookingsTwice, levelsTwice;
};

class DrillServer {
 public:
  DrillServer() = default;
  ~DrillServer();
  DrillServer(const DrillServer&) = delete;
  DrillServer& operator=(const DrillServer&) = delete;

  /// Starts `exe` with its store in `dir`; false (with the reason in `error`) when it does not listen.
  bool Start(const std::string& exe, const std::string& dir, std::string& error);
  /// SIGTERM and wait; the exit status (0: a clean stop).
  int Stop();
  /// "http://127.0.0.1:<port>/velquora", what the game is given as --backend.
  const std::string& base() const { return base_; }
  /// Everything the server stored from devices with these device identifiers.
  Uploaded From(const std::set<std::string>& dids) const;

 private:
  pid_t pid_ = -1;
  std::string db_;
  std::string base_;
};

}  // namespace vq::drill
