/*
 * Reads from the store what one console page needs and returns it as a plain struct, ready for
 * output. Most functions work inside the caller's transaction, while GatherActivity is given the
 * store itself. The paged lists hand back the id of their last row as the place to continue from,
 * or 0 at the end.
 */
#include "admin/ConsoleData.h"

#include <algorithm>
#include <map>

#include "http/ApiError.h"
#include "http/Params.h"

namespace vq::server {

OverviewData GatherOverview(ConsoleTx& tx) {
  OverviewData d;
  d.totals = tx.totals();
  d.queue = tx.reviewQueue(kListLimit);
  d.recent = tx.actions(0, 10, 0);
  return d;
}

PlayersData GatherPlayers(ConsoleTx& tx, const std::string& query) {
  PlayersData d;
  d.query = query;
  // A number finds that player first; it may also be part of nicknames.
  if (const auto uid = ParseDecimal(query); uid && *uid > 0)
    if (auto p = tx.player(*uid)) d.players.push_back(std::move(*p));
  // For the query "42", player 42 comes first and is skipped when the search finds it again. The
  // list can therefore hold one row more than kListLimit.
  for (PlayerRecord& p : tx.searchPlayers(query, kListLimit))
    if (d.players.empty() || d.players.front().uid != p.uid) d.players.push_back(std::move(p));
  return d;
}

LedgerVerdict JudgeLedger(const LedgerEntry& e, const StartBalance& start) {
  LedgerVerdict v;
  v.reasons = CheckLedgerRow({e.row.event, e.row.type, e.row.delta, e.row.result, e.row.sum}, e.previousResult, start);
  const auto has = [&](const char* r) { return std::find(v.reasons.begin(), v.reasons.end(), r) != v.reasons.end(); };
  // The two booleans are read off the reason texts, so these names must match those CheckLedgerRow
  // gives. Any other reason shows only in the list.
  v.checkValue = !has("check_value");
  v.balanceChain = !has("balance_chain") && !has("currency");
  return v;
}

PlayerData GatherPlayer(ConsoleTx& tx, int64_t uid, int64_t ledgerBefore, int64_t racesBefore, const StartBalance& start) {
  auto p = tx.player(uid);
  if (!p) throw ApiError(404, kRetNotFound, "unknown_player", "no player " + std::to_string(uid));
  PlayerData d;
  d.player = std::move(*p);
  d.devices = tx.devices(uid);
  d.balances = tx.balances(uid);
  // One more row than shown tells whether an older page exists.
  d.ledger = tx.ledger(uid, ledgerBefore > 0 ? ledgerBefore : INT64_MAX, kLedgerPage + 1);
  if (static_cast<int>(d.ledger.size()) > kLedgerPage) {
    d.ledger.pop_back();
    // The id is taken after the extra row is dropped: of 101 rows the 100th gives the id, and the
    // 101st opens the next page.
    d.olderLedger = d.ledger.back().id;
  }
  // Judging after the drop keeps verdicts and ledger the same length, which ToJson needs because
  // it reads both by one index.
  for (const LedgerEntry& e : d.ledger) d.verdicts.push_back(JudgeLedger(e, start));
  d.races = tx.races(uid, racesBefore > 0 ? racesBefore : INT64_MAX, kRacesPage + 1);
  if (static_cast<int>(d.races.size()) > kRacesPage) {
    d.races.pop_back();
    d.olderRaces = d.races.back().id;
  }
  d.flags = tx.flags(uid);
  d.actions = tx.actions(0, 20, uid);
  return d;
}

ActionsData GatherActions(ConsoleTx& tx, int64_t before) {
  ActionsData d;
  d.actions = tx.actions(before, kLedgerPage + 1, 0);
  if (static_cast<int>(d.actions.size()) > kLedgerPage) {
    d.actions.pop_back();
    d.older = d.actions.back().id;
  }
  return d;
}

ActivityData GatherActivity(ConsoleStore& store, int64_t now, int days) {
  ActivityData d;
  d.days = days;
  d.byDay = ActivityDays(store, now, days);
  std::map<std::string, int64_t> total;
  for (const DayActivity& day : d.byDay)
    for (const auto& [name, n] : day.eventsByName) total[name] += n;
  // The map yields the names in alphabetical order, and the stable sort keeps that order among
  // events with equal counts.
  d.topEvents.assign(total.begin(), total.end());
  std::stable_sort(d.topEvents.begin(), d.topEvents.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return d;
}

}  // namespace vq::server
