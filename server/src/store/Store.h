// The storage interface: every handler works inside one transaction of a store, which is SQLite on one
// machine or PostgreSQL for many server processes. Nothing a request needs later stays in the process:
// uniqueness (reports, tokens, claims) is kept by constraints of the store.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/LoginRewardRules.h"
#include "store/Records.h"

namespace vq::server {

/// The store could not do what was asked (connection lost, disk full, constraint broken unexpectedly).
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One transaction. It rolls back when destroyed without commit(); values are always bound as parameters.
class StoreTx {
 public:
  virtual ~StoreTx() = default;
  virtual void commit() = 0;

  /// Counts one request of `key` in the fixed window `window` and answers the count so far.
  virtual int64_t countRequest(const std::string& key, int64_t window) = 0;

  virtual int64_t createPlayer(const std::string& now) = 0;
  virtual int64_t createDevice(int64_t uid, const DeviceLogin& login, const std::string& tokenHash,
                               const std::string& now) = 0;
  virtual std::optional<int64_t> findDevice(int64_t uid, const std::string& did) = 0;
  /// A new login of a known device: replaces its token and what it says about itself.
  virtual void renewDevice(int64_t deviceId, const DeviceLogin& login, const std::string& tokenHash,
                           const std::string& now) = 0;
  virtual std::optional<Identity> findToken(const std::string& tokenHash) = 0;
  virtual std::optional<PlayerRecord> findPlayer(int64_t uid) = 0;
  virtual void saveSnapshot(int64_t uid, const Snapshot& snapshot, const std::string& now) = 0;
  /// Records why a row is implausible and marks its player, whose board rows go.
  virtual void flagPlayer(int64_t uid, const std::string& kind, int64_t rowId, const std::string& reason,
                          const std::string& now) = 0;

  virtual std::optional<int64_t> findBooking(int64_t uid, int64_t device, int64_t localId) = 0;
  /// The result of the same device's row of that currency with the highest local id below localId.
  virtual std::optional<int64_t> previousResult(int64_t uid, int64_t device, int type, int64_t localId) = 0;
  /// The new row's server id, or none when a row with its key is already stored.
  virtual std::optional<int64_t> insertBooking(const BookingRow& row) = 0;
  virtual int64_t countBookings(int64_t uid) = 0;

  virtual std::optional<ClaimRecord> claimOn(int64_t uid, int64_t day) = 0;
  /// The latest claim on a day before `day`.
  virtual std::optional<ClaimRecord> claimBefore(int64_t uid, int64_t day) = 0;
  virtual std::optional<ClaimRecord> latestClaim(int64_t uid) = 0;
  /// Adds one ledger row to the claim of that day, creating it with dayIdx and streak if new.
  virtual void recordClaim(int64_t uid, int64_t day, int dayIdx, int streak) = 0;

  virtual std::optional<int64_t> findLevel(int64_t uid, int64_t localId) = 0;
  /// The new row's server id, or none when a row with its key is already stored.
  virtual std::optional<int64_t> insertLevel(const LevelRow& row) = 0;
  /// Keeps the offer as the player's best of that day and board if it ranks before the stored one and
  /// the player is not flagged.
  virtual void offerBest(const BestOffer& offer) = 0;
  /// Walks the best `perDay` rows of each day from fromDay to toDay, together best first, handing each to
  /// `visit` until it answers false. A player has at most one row a day; flagged players have none. With
  /// verifiedOnly the board holds only races the server re-rode; otherwise each row says whether it is one.
  virtual void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay, bool verifiedOnly,
                         const std::function<bool(const RankEntry&)>& visit) = 0;
  /// The board of re-ridden races: keeps the offer as for offerBest.
  virtual void offerVerifiedBest(const BestOffer& offer) = 0;

  /// Keeps a race's replay; false when one is kept for that race already (it stands as it is).
  virtual bool insertReplay(const ReplayRow& row) = 0;
  virtual std::optional<ReplayRow> findReplay(int64_t levelId) = 0;
  /// Takes the oldest replay waiting (or one whose check began before staleBefore and never ended: its
  /// worker died), marks it Checking since `now` and hands it over with its race.
  virtual std::optional<ReplayJob> claimReplay(const std::string& now, const std::string& staleBefore) = 0;
  /// Records how a check ended.
  virtual void finishReplay(int64_t levelId, ReplayState state, const std::string& detail, const std::string& now) = 0;
  /// Replays in each state, for the operator and the tests.
  virtual std::vector<int64_t> replayCounts() = 0;

  /// False when the device already sent an event with that client id.
  virtual bool insertAnalytics(const Identity& who, const AnalyticsEvent& event, const std::string& now) = 0;

  virtual std::vector<FlaggedPlayer> flaggedPlayers() = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual std::unique_ptr<StoreTx> begin() = 0;
  /// "sqlite" or "postgresql", for the log and the health reply.
  virtual std::string kind() const = 0;
};

}  // namespace vq::server
