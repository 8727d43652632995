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

bool Before(const RankEntry& a, const RankEntry& b) {
  return a.rankKey != b.rankKey ? a.rankKey < b.rankKey : a.time < b.time;
}

// Each flagged player's best race of the period, ranked by the board's own rule.
std::vector<ConsoleBoardRow> FlaggedBests(ConsoleTx& tx, int level, int64_t fromDay, int64_t toDay) {
  std::map<int64_t, ConsoleBoardRow> best;
  for (const RaceEntry& race : tx.flaggedRacesOn(level)) {
    const LevelRow& r = race.row;
    if (!CountsForBoard({r.level, r.pass, r.score, r.duration, r.meters, std::nullopt})) continue;
    const int64_t when = StampOrNow(r.endTime, ParseWireTime(r.received).value_or(0));
    const int64_t day = DayNumber(when);
    if (day < fromDay || day > toDay) continue;
    ConsoleBoardRow row;
    row.flagged = true;
    row.raceId = race.id;
    row.raceFlag = r.flag;
    row.entry = {LowerIsBetter(level) ? r.score : -r.score, r.uid, "", 1, 0, r.score, FormatWireTime(when)};
    const auto it = best.find(r.uid);
    if (it == best.end() || Before(row.entry, it->second.entry)) best[r.uid] = std::move(row);
  }
  if (best.empty()) return {};
  for (const PlayerRecord& p : tx.flaggedPlayers()) {
    const auto it = best.find(p.uid);
    if (it == best.end()) continue;
    it->second.entry.uname = p.uname;
    it->second.entry.avatar = p.avatar;
    it->second.entry.exp = p.exp;
    bool allConfirmed = true;
    for (const FlagEntry& f : tx.flags(p.uid)) {
      if (f.verdict == kVerdictCleared) continue;
      if (std::find(it->second.reasons.begin(), it->second.reasons.end(), f.reason) == it->second.reasons.end())
        it->second.reasons.push_back(f.reason);
      allConfirmed = allConfirmed && f.verdict == kVerdictConfirmed;
    }
    it->second.confirmed = allConfirmed && !it->second.reasons.empty();
  }
  std::vector<ConsoleBoardRow> out;
  for (auto& [uid, row] : best) out.push_back(std::move(row));
  return out;
}

}  // namespace

ConsoleBoard BuildConsoleBoard(ConsoleTx& tx, int level, int days, int size, int64_t today) {
  ConsoleBoard board;
  board.level = level;
  board.days = days;
  const int64_t fromDay = today - (days - 1);
  board.fromDay = FormatWireDay(DayStart(fromDay));
  board.toDay = FormatWireDay(DayStart(today));

  // The public rows, picked as "/queryrank" picks them: one per player, the best first.
  std::vector<ConsoleBoardRow> rows;
  std::unordered_set<int64_t> seen;
  tx.boardRows(level, fromDay, today, size, [&](const RankEntry& e) {
    if (!seen.insert(e.uid).second) return true;
    ConsoleBoardRow row;
    row.entry = e;
    rows.push_back(std::move(row));
    return static_cast<int>(rows.size()) < size;
  });
  const bool full = static_cast<int>(rows.size()) >= size;
  const RankEntry last = rows.empty() ? RankEntry{} : rows.back().entry;
  for (ConsoleBoardRow& f : FlaggedBests(tx, level, fromDay, today))
    if (!full || Before(f.entry, last)) rows.push_back(std::move(f));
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
