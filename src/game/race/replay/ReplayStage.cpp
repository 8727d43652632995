/*
 * Carries a replay across a scene change and brackets it with the game's own clock. Watch stores
 * the replay before it asks for the scene, because a load that happens at once already needs Take
 * to find it.
 */
#include "game/race/replay/ReplayStage.h"

#include "platform/services/Log.h"

namespace vq {

ReplayStage* ReplayStage::current() {
  Engine* e = Engine::current();
  return e ? &e->service<ReplayStage>() : nullptr;
}

void ReplayStage::Watch(std::shared_ptr<const RaceReplay> replay, const std::string& sceneName, bool restoreGameClock) {
  Engine* e = Engine::current();
  if (!e || !replay) return;
  // A clock already saved is kept, so a second replay started before Leave can't replace the
  // game's clock with a replay's.
  if (restoreGameClock && !gameClock_) gameClock_ = e->clock();
  Log::info("ReplayStage: watching a replay of {:.1f} s", replay->Seconds());
  pending_ = std::move(replay);
  // The scene's builder sets the recording's clock as it begins, where the recording took it.
  e->LoadScene(sceneName);
}

void ReplayStage::Leave(double watchedSeconds, int64_t watchedFrames) {
  Engine* e = Engine::current();
  if (!e || !gameClock_) return;
  Clock c = *gameClock_;
  // Emptying the saved clock makes a repeated Leave do nothing, so the watched time is added once.
  gameClock_.reset();
  c.time += watchedSeconds;
  c.unscaledTime += watchedSeconds;
  c.realtime += watchedSeconds;
  c.frameCount += watchedFrames;
  c.timeScale = 1;
  c.accumulator = 0;
  e->clock() = c;
}

}  // namespace vq
