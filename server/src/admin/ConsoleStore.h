// The console's own way into the server's store: connections of its own to the same SQLite file or
// PostgreSQL database, its tables (sessions, attempts, reviews, the audit trail, daily figures) and the
// indexes its pages need. The game's endpoints never wait for it beyond a short write of a review.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/ConsoleRecords.h"

namespace vq::server {

/// One transaction; it rolls back when destroyed without commit(). Values are always bound as parameters.
class ConsoleTx {
 public:
  virtual ~ConsoleTx() = default;
  virtual void commit() = 0;

  virtual void createSession(const std::string& idHash, const SessionRecord& session) = 0;
  virtual std::optional<SessionRecord> findSession(const std::string& idHash) = 0;
  virtual void deleteSession(const std::string& idHash) = 0;
  virtual void dropSessionsExpiredBy(const std::string& now) = 0;
  /// Counts one failed login under `key` in the window and answers the count so far.
  virtual int64_t countFailure(const std::string& key, int64_t window) = 0;
  virtual int64_t failures(const std::string& key, int64_t window) = 0;

  virtual Totals totals() = 0;
  virtual std::vector<ReviewQueueEntry> reviewQueue(int limit) = 0;
  /// Players whose nickname holds the text (any case), newest first; every player when it is empty.
  virtual std::vector<PlayerRecord> searchPlayers(const std::string& text, int limit) = 0;
  virtual std::optional<PlayerRecord> player(int64_t uid) = 0;
  virtual std::vector<DeviceRecord> devices(int64_t uid) = 0;
  /// The player's ledger rows with server id below beforeId, newest first.
  virtual std::vector<LedgerEntry> ledger(int64_t uid, int64_t beforeId, int limit) = 0;
  virtual std::vector<LedgerBalance> balances(int64_t uid) = 0;
  virtual std::vector<RaceEntry> races(int64_t uid, int64_t beforeId, int limit) = 0;
  /// Every race of the player, oldest first.
  virtual std::vector<RaceEntry> allRaces(int64_t uid) = 0;
  /// Every race on one board by players who are flagged (and so off it), oldest first.
  virtual std::vector<RaceEntry> flaggedRacesOn(int level) = 0;
  virtual std::vector<FlagEntry> flags(int64_t uid) = 0;
  /// The players, and all their flags, of a list of uids (for a board's flagged rows).
  virtual std::vector<PlayerRecord> players(const std::vector<int64_t>& uids) = 0;
  virtual std::vector<FlagEntry> flagsOf(const std::vector<int64_t>& uids) = 0;
  virtual std::optional<FlagEntry> flag(int64_t flagId) = 0;

  /// The public board's rows, as the game sees them: the best `perDay` of each day, together best first.
  virtual void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay,
                         const std::function<bool(const RankEntry&)>& visit) = 0;

  virtual void setVerdict(int64_t flagId, const std::string& verdict, const std::string& by, const std::string& at) = 0;
  /// Marks or unmarks the player; marking also takes their rows off every board.
  virtual void setFlagged(int64_t uid, bool flagged) = 0;
  /// Keeps the offer as the player's best of that day and board if it ranks before the stored one.
  virtual void offerBest(const BestOffer& offer) = 0;

  virtual void recordAction(const ActionRecord& action) = 0;
  /// The audit trail, newest first, below beforeId (0: from the newest); one player's when uid > 0.
  virtual std::vector<ActionRecord> actions(int64_t beforeId, int limit, int64_t uid) = 0;

  /// The figures of the days stored for [fromDay, toDay].
  virtual std::vector<DayActivity> storedDays(const std::string& fromDay, const std::string& toDay) = 0;
  /// Counts the days from the tables (logins come from the login counter); days without rows are left out.
  virtual std::vector<DayActivity> countDays(const std::string& fromDay, const std::string& toDay) = 0;
  virtual void storeDay(const DayActivity& day) = 0;

  virtual StorageFacts storage() = 0;
};

class ConsoleStore {
 public:
  virtual ~ConsoleStore() = default;
  /// A reading transaction, or one that writes (which on SQLite takes the write lock at once).
  virtual std::unique_ptr<ConsoleTx> begin(bool write) = 0;
  virtual std::string kind() const = 0;
};

class Store;

/// The console's store over the same database as the server's store: PostgreSQL for a connection string,
/// else the SQLite file in the data directory, whose writers it queues with. Creates its tables and
/// indexes; throws StoreError.
std::unique_ptr<ConsoleStore> OpenConsoleStore(const std::string& dbUrl, const std::string& dataDir, Store& server);

}  // namespace vq::server
