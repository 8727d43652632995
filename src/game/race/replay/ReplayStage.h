// Hands a replay to the race scene about to be built for it, and keeps the running game's clock while
// a replay is watched inside the game. Watching restores the clock the recording began with, so every
// clock reading of the race repeats exactly; the game's clock comes back (moved on by the time spent
// watching) when the replay's scene goes.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/race/replay/RaceReplay.h"
#include "platform/core/Engine.h"

namespace vq {

class ReplayStage : public EngineService {
 public:
  /// The replay stage of the running engine (made on first use); null when no engine runs.
  static ReplayStage* current();

  /// Starts watching replay: sceneName (the replay race scene) loads, at once or at the end of the frame
  /// under way, and its builder sets the recording's clock. restoreGameClock: the game's own clock comes
  /// back when the scene goes (a replay watched inside a running game).
  void Watch(std::shared_ptr<const RaceReplay> replay, const std::string& sceneName, bool restoreGameClock);
  /// The replay the race scene is being built for (taken once).
  std::shared_ptr<const RaceReplay> Take() { return std::move(pending_); }
  /// Called as the replay's scene goes: the game's clock back, moved on by the real time watched.
  void Leave(double watchedSeconds, int64_t watchedFrames);

  /// How the last replay played out against its recording, once its race ended.
  std::optional<ReplayCheck> lastCheck;

  /// Where a replay scene returns to when it is left ("Garage"); empty quits (a replay from the
  /// command line).
  std::string returnScene;

 private:
  std::shared_ptr<const RaceReplay> pending_;
  std::optional<Clock> gameClock_;
};

}  // namespace vq
