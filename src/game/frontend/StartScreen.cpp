/*
 * Polls for the configuration catalogue from a coroutine and starts the next scene's asynchronous
 * load once it reports loaded; after a failure the polling simply goes on.
 */
#include "game/frontend/StartScreen.h"

#include "game/config/RacingGameConfig.h"
#include "platform/core/Scene.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

namespace vq {

void StartScreen::Start() {
  Application::SetSleepTimeoutNever();
  if (Text* t = statusText.get()) t->setText(LOADING_TEXT);
  StartCoroutine(WaitForCatalogue());
}

Routine StartScreen::WaitForCatalogue() {
  for (;;) {
    co_await WaitForSeconds(POLL_SECONDS);
    ++polls_;
    // Fetched anew each round; a null instance only means another wait, not a failure.
    RacingGameConfig* cfg = RacingGameConfig::instance;
    if (cfg && cfg->IsConfigLoaded()) {
      Log::info("StartScreen: catalogue loaded, loading {}", levelName);
      loading_ = SceneManager::LoadSceneAsync(levelName);
      co_return;
    }
    // The catalogue reads its files as it wakes, so one that is there and not loaded has failed.
    if (cfg) SayCatalogueFailed();
  }
}

void StartScreen::SayCatalogueFailed() {
  // The flag limits the log line and the text change to the first failed poll.
  if (toldFailure_) return;
  toldFailure_ = true;
  Log::error("StartScreen: the catalogue failed to load, waiting");
  if (Text* t = statusText.get()) t->setText(FAILED_TEXT);
}

}  // namespace vq
