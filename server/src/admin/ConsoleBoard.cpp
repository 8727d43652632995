/*
 * Builds a leaderboard for operators by merging two lists: the rows of the public board, one per
 * player, and the best race of each flagged player, worked out here from the races. The public
 * rows come first, because the last of them decides which flagged players would have made it onto
 * a full board. The chosen flagged rows then get their names and reasons, both lists are sorted
 * together, and only the public rows are numbered. A board can thus hold up to twice the requested
 * size.
 */
#include "admin/ConsoleBoard.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "admin/FlagReview.h"
#include "domain/Plausibility.h"
#include "domain/WireTime.h"
#include "endpoints/ReportEndpoints.h"

namespace vq::server {

std::string ModeName(int level) {
  switch (level) {
    case 9902: return "Time Attack";
    case 9903: return "Distance";
    case 9904: return "Xpeed";
    case 9905: return "Marathon";
    case 9908: return "Free";
    default: return "Endless";
  }
}

namespace {

// A smaller key ranks higher, and equal keys go to the earlier time.
bool Before(const RankEntry& a, const RankEntry& b) {
  return a.rankKey != b.rankKey ? a.rankKey < b.rankKey : a.time < b.time;
}

// Each flagged player's best race of the period, ranked by the board's own rule, best first.
std::vector<ConsoleBoardRow> FlaggedBests(ConsoleTx& tx, int level, int64_t fromDay, int64_t toDay) {
  std::map<int64_t, ConsoleBoardRow> best;
  for (const RaceEntry& race : tx.flaggedRacesOn(level)) {
    const LevelRow& r = race.row;
    if (!CountsForBoard({r.level, r.pass, r.score, r.duration, r.meters, std::nullopt})) continue;
    // The time of receipt is passed as the "now" of this race, so the current clock plays no part
    // in choosing its day.
    const int64_t when = StampOrNow(r.endTime, ParseWireTime(r.received).value_or(0));
    const int64_t day = DayNumber(when);
    if (day < fromDay || day > toDay) continue;
    ConsoleBoardRow row;
    row.flagged = true;
    row.raceId = race.id;
    row.raceFlag = r.flag;
    // Where a higher score wins, the key is negated so that smaller is still better: 1500 becomes
    // -1500 and sorts before -1200.
    row.entry = {LowerIsBetter(level) ? r.score : -r.score, r.uid, "", 1, 0, r.score, FormatWireTime(when)};
    const auto it = best.find(r.uid);
    if (it == best.end() || Before(row.entry, it->second.entry)) best[r.uid] = std::move(row);
  }
  std::vector<ConsoleBoardRow> out;
  for (auto& [uid, row] : best) out.push_back(std::move(row));
  std::sort(out.begin(), out.end(), [](const ConsoleBoardRow& a, const ConsoleBoardRow& b) { return Before(a.entry, b.entry); });
  return out;
}

// The names and the standing flags of the flagged players shown on the board, read in one go.
void DescribeFlagged(ConsoleTx& tx, std::vector<ConsoleBoardRow*>& rows) {
  std::vector<int64_t> uids;
  for (const ConsoleBoardRow* r : rows) uids.push_back(r->entry.uid);
  if (uids.empty()) return;
  std::map<int64_t, ConsoleBoardRow*> byUid;
  // This needs one row per player, which FlaggedBests ensures. The lookups below also rely on the
  // store returning only the players asked for, as another uid would yield a null pointer.
  for (ConsoleBoardRow* r : rows) byUid[r->entry.uid] = r;
  for (const PlayerRecord& p : tx.players(uids)) {
    ConsoleBoardRow& row = *byUid[p.uid];
    row.entry.uname = p.uname;
    row.entry.avatar = p.avatar;
    row.entry.exp = p.exp;
  }
  std::map<int64_t, bool> allConfirmed;
  for (const FlagEntry& f : tx.flagsOf(uids)) {
    if (f.verdict == kVerdictCleared) continue;
    ConsoleBoardRow& row = *byUid[f.uid];
    if (std::find(row.reasons.begin(), row.reasons.end(), f.reason) == row.reasons.end()) row.reasons.push_back(f.reason);
    // emplace leaves an existing entry alone, so one flag that is not confirmed makes the result
    // false for good. A player with no standing flag gets no entry and is not confirmed.
    auto [it, fresh] = allConfirmed.emplace(f.uid, true);
    it->second = it->second && f.verdict == kVerdictConfirmed;
  }
  for (ConsoleBoardRow* r : rows) r->confirmed = allConfirmed.count(r->entry.uid) && allConfirmed[r->entry.uid];
}

}  // namespace

ConsoleBoard BuildConsoleBoard(ConsoleTx& tx, int level, int days, int size, int64_t today) {
  ConsoleBoard board;
  board.level = level;
  board.days = days;
  // Both ends count: 7 days up to day 100 begin at day 94.
  const int64_t fromDay = today - (days - 1);
  board.fromDay = FormatWireDay(DayStart(fromDay));
  board.toDay = FormatWireDay(DayStart(today));

  // The public rows, picked as "/queryrank" picks them: one per player, the best first.
  std::vector<ConsoleBoardRow> rows;
  std::unordered_set<int64_t> seen;
  tx.boardRows(level, fromDay, today, size, [&](const RankEntry& e) {
    // Returning true asks for the next row, so a player's later, worse rows are passed over
    // without using up a place.
    if (!seen.insert(e.uid).second) return true;
    ConsoleBoardRow row;
    row.entry = e;
    rows.push_back(std::move(row));
    return static_cast<int>(rows.size()) < size;
  });
  const bool full = static_cast<int>(rows.size()) >= size;
  const RankEntry last = rows.empty() ? RankEntry{} : rows.back().entry;
  // As many flagged players as the board has rows, the best first; the review list has them all.
  std::vector<ConsoleBoardRow> flagged;
  for (ConsoleBoardRow& f : FlaggedBests(tx, level, fromDay, today)) {
    // The flagged rows come best first, so once one fails to beat the last public row, the rest
    // fail too. A board that is not full has room for any of them.
    if (full && !Before(f.entry, last)) break;
    if (static_cast<int>(flagged.size()) == size)
      ++board.flaggedLeftOut;
    else
      flagged.push_back(std::move(f));
  }
  std::vector<ConsoleBoardRow*> described;
  // The pointers hold because the vector no longer grows; the rows must be described before they
  // are moved out below.
  for (ConsoleBoardRow& f : flagged) described.push_back(&f);
  DescribeFlagged(tx, described);
  for (ConsoleBoardRow& f : flagged) rows.push_back(std::move(f));
  // Public rows were added first, so the stable sort keeps them ahead of a flagged row that ties.
  std::stable_sort(rows.begin(), rows.end(), [](const ConsoleBoardRow& a, const ConsoleBoardRow& b) {
    return Before(a.entry, b.entry);
  });
  int rank = 0;
  for (ConsoleBoardRow& r : rows)
    if (!r.flagged) r.rank = ++rank;
  board.rows = std::move(rows);
  return board;
}

}  // namespace vq::server
