// What each console page shows, gathered from the store once and then written out as HTML for people or
// as JSON for scripts, so both always say the same.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "admin/ConsoleActivity.h"
#include "admin/ConsoleBoard.h"
#include "admin/ConsoleStore.h"
#include "admin/RequestStats.h"
#include "domain/Plausibility.h"

namespace vq::server {

struct OverviewData {
  Totals totals;
  std::vector<ReviewQueueEntry> queue;
  std::vector<ActionRecord> recent;
};

struct PlayersData {
  std::string query;
  std::vector<PlayerRecord> players;
};

/// A ledger row's verdicts, worked out again now from the rows the store holds.
struct LedgerVerdict {
  bool checkValue = true;    // "sum" is the row's check value
  bool balanceChain = true;  // result = the previous result of its chain + delta
  std::vector<std::string> reasons;
};

struct PlayerData {
  PlayerRecord player;
  std::vector<DeviceRecord> devices;
  std::vector<LedgerBalance> balances;
  std::vector<LedgerEntry> ledger;
  std::vector<LedgerVerdict> verdicts;  // one per ledger row
  int64_t olderLedger = 0;              // server id to page on from, 0 when there is nothing older
  std::vector<RaceEntry> races;
  int64_t olderRaces = 0;
  std::vector<FlagEntry> flags;
  std::vector<ActionRecord> actions;
};

struct ActionsData {
  std::vector<ActionRecord> actions;
  int64_t older = 0;
};

struct HealthData {
  std::string storeKind;
  std::string started;
  int64_t uptimeSeconds = 0;
  std::string version;
  double storeAnswerMs = 0;
  std::vector<EndpointFigures> endpoints;
  std::vector<MinuteFigures> minutes;
  StorageFacts storage;
};

struct ActivityData {
  int days = 0;
  std::vector<DayActivity> byDay;
  std::vector<std::pair<std::string, int64_t>> topEvents;  // over the whole period, most first
};

inline constexpr int kLedgerPage = 100;
inline constexpr int kRacesPage = 50;
inline constexpr int kListLimit = 50;

OverviewData GatherOverview(ConsoleTx& tx);
PlayersData GatherPlayers(ConsoleTx& tx, const std::string& query);
/// Throws 404 (ApiError) for a player that does not exist.
PlayerData GatherPlayer(ConsoleTx& tx, int64_t uid, int64_t ledgerBefore, int64_t racesBefore, const StartBalance& start);
ActionsData GatherActions(ConsoleTx& tx, int64_t before);
ActivityData GatherActivity(ConsoleStore& store, int64_t now, int days);

LedgerVerdict JudgeLedger(const LedgerEntry& e, const StartBalance& start);

}  // namespace vq::server
