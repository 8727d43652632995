/*
 * Applies an operator's verdict to one flag or to a player's flags, then brings the player's mark
 * and board rows in line with what still stands. ReviewFlags checks the whole request before its
 * first write, changes the flags with one audit entry each, and only then decides on the mark. It
 * works inside the caller's transaction and does not commit, so the caller must.
 */
#include "admin/FlagReview.h"

#include <algorithm>

#include "domain/Plausibility.h"
#include "domain/WireTime.h"
#include "endpoints/ReportEndpoints.h"
#include "http/ApiError.h"

namespace vq::server {

namespace {

// Open and confirmed flags both stand; only a cleared one stops counting against the player.
bool Stands(const FlagEntry& f) { return f.verdict != kVerdictCleared; }

// A race may be on a board when nothing flagged it, or when every flag it raised was cleared.
bool SoundRace(const RaceEntry& race, const std::vector<FlagEntry>& flags) {
  if (race.row.flag.empty()) return true;
  // A race whose row is marked but which has no flag record of its own stays off the boards. Kind
  // is compared as well as row id, since ledger rows have ids of their own that may be equal.
  bool any = false;
  for (const FlagEntry& f : flags) {
    if (f.kind != "level" || f.rowId != race.id) continue;
    any = true;
    if (Stands(f)) return false;
  }
  return any;
}

int OfferSoundRaces(ConsoleTx& tx, int64_t uid, const std::vector<FlagEntry>& flags) {
  int offered = 0;
  for (const RaceEntry& race : tx.allRaces(uid)) {
    const LevelRow& r = race.row;
    const RaceFacts facts{r.level, r.pass, r.score, r.duration, r.meters, std::nullopt};
    if (!SoundRace(race, flags) || !CountsForBoard(facts)) continue;
    const int64_t received = ParseWireTime(r.received).value_or(0);
    const int64_t when = StampOrNow(r.endTime, received);
    // The fifth value is the sort key, where smaller ranks first: 5000 points become -5000 and go
    // before -4000, while a finish time is used as it is.
    tx.offerBest({r.level, DayNumber(when), uid, r.score, LowerIsBetter(r.level) ? r.score : -r.score,
                  FormatWireTime(when)});
    // Counts offers, not places won: offerBest keeps only the best race of a day and board.
    ++offered;
  }
  return offered;
}

}  // namespace

std::string FlaggedRowName(const FlagEntry& f) {
  return (f.kind == "level" ? "race " : f.kind == "booking" ? "ledger row " : f.kind + " ") + std::to_string(f.rowId);
}

ReviewOutcome ReviewFlags(ConsoleTx& tx, const ReviewRequest& q) {
  if (q.verdict != kVerdictCleared && q.verdict != kVerdictConfirmed)
    throw BadRequest("bad_value", "\"verdict\" must be \"clear\" or \"confirm\"");
  const auto player = tx.player(q.uid);
  if (!player) throw ApiError(404, kRetNotFound, "unknown_player", "no player " + std::to_string(q.uid));
  std::vector<FlagEntry> flags = tx.flags(q.uid);
  if (q.flagId) {
    const auto it = std::find_if(flags.begin(), flags.end(), [&](const FlagEntry& f) { return f.id == *q.flagId; });
    if (it == flags.end()) {
      if (tx.flag(*q.flagId)) throw BadRequest("bad_value", "flag " + std::to_string(*q.flagId) + " is another player's");
      throw ApiError(404, kRetNotFound, "unknown_flag", "no flag " + std::to_string(*q.flagId));
    }
  }

  const auto applies = [&](const FlagEntry& f) {
    // A verdict the flag already has is skipped, so sending the same form twice adds nothing to
    // the audit trail.
    if (f.verdict == q.verdict) return false;
    if (q.flagId) return f.id == *q.flagId;
    // Taking the whole player, a confirmation is for the flags nobody has decided on yet.
    return q.verdict == kVerdictCleared || f.verdict.empty();
  };
  ReviewOutcome out;
  for (FlagEntry& f : flags) {
    if (!applies(f)) continue;
    const std::string before = f.verdict.empty() ? "open" : f.verdict;
    tx.setVerdict(f.id, q.verdict, q.operatorName, q.now);
    // The local copy must follow the store, because the check for standing flags and SoundRace
    // below read this list.
    f.verdict = q.verdict;
    tx.recordAction({0, q.now, q.operatorName, q.address,
                     q.verdict == kVerdictCleared ? "clear_flag" : "confirm_flag", q.uid, f.id,
                     f.reason + " on " + FlaggedRowName(f) + " (was " + before + ")"});
    ++out.changed;
  }

  out.flagged = std::any_of(flags.begin(), flags.end(), Stands);
  if (out.flagged && !player->flagged) {
    tx.setFlagged(q.uid, true);
  } else if (!out.flagged && player->flagged) {
    // Marking took the player's rows off every board, so unmarking has to offer the sound races
    // again.
    tx.setFlagged(q.uid, false);
    out.racesBack = OfferSoundRaces(tx, q.uid, flags);
    tx.recordAction({0, q.now, q.operatorName, q.address, "back_on_boards", q.uid, 0,
                     std::to_string(out.racesBack) + " races offered to the boards again"});
  }
  return out;
}

}  // namespace vq::server
