// The main menu's version check, as two pieces: the countdown that spaces the checks out (3 s, then
// twice the last wait each time, at most 120 s) and the decision whether a check shows the update panel.
#pragma once
#include <optional>
#include <string>

#include "game/data/DateTime.h"

namespace vq {

struct VersionCountdown {
  static constexpr int FIRST_MS = 3000;
  static constexpr int MAX_MS = 120000;
  /// Milliseconds left until the next check.
  int checkPopUpdateCd = FIRST_MS;
  /// Length of the countdown now running.
  int length = FIRST_MS;

  /// Takes a frame's time (whole milliseconds); true when a check is due, the countdown then restarts
  /// at twice the length that ran out.
  bool Tick(int frameMs);
};

/// What one check leads to.
enum class UpdateHint {
  UpToDate,   // nothing to show, the update button hidden
  Forced,     // the panel, without a close button, at every check
  Shown,      // the optional panel, at most once in 20 hours
  Held,       // a newer version is known, but the panel was shown less than 20 hours ago
};

struct UpdateDecision {
  UpdateHint hint = UpdateHint::UpToDate;
  /// The new "update_hint_time" to store, when it changes.
  std::optional<std::string> storeHintTime;
};

/// The check's rule: a forced update always shows; an optional one when the stored hint time is more
/// than 20 hours ago; an unreadable stored time is replaced by now and shows nothing that time.
UpdateDecision DecideUpdateHint(bool latest, bool forced, const std::string& storedHintTime, DateTime now);

}  // namespace vq
