/*
 * Passes the home screens' reads and commands straight on to the player record, the controllers,
 * the renderer and the platform. Commands that need a controller look up its instance at the
 * moment of the call and do nothing when there is none, so callers need no check of their own.
 * Reads go through the player singleton or static functions instead and give a value even without
 * a controller.
 */
#include "game/frontend/HomeServices.h"

#include "game/ads/AdController.h"
#include "game/data/DataPlayer.h"
#include "game/ui/SettingController.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/core/Scene.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

// The fallback for services that cannot load scenes. The operation comes back already done, so a
// caller waiting on isDone does not wait forever, and failed is what tells it apart from a scene
// that did load.
std::shared_ptr<AsyncOperation> HomeServices::LoadSceneAsync(const std::string&) {
  auto op = std::make_shared<AsyncOperation>();
  op->failed = true;
  op->isDone = true;
  return op;
}

int LiveHomeServices::playerLevel() const { return DataPlayer::getInstance()->getLevel(); }
int64_t LiveHomeServices::coins() const { return DataPlayer::getInstance()->getNumCoin(); }
int64_t LiveHomeServices::gems() const { return DataPlayer::getInstance()->getNumGem(); }
// Returned by value, so text a caller holds does not change when the record's version does.
std::string LiveHomeServices::lastestVersion() const { return DataPlayer::getInstance()->lastestVersion; }
bool LiveHomeServices::isForceUpdate() const { return DataPlayer::getInstance()->isForceUpdate; }
bool LiveHomeServices::isLatestVersion() const { return DataPlayer::getInstance()->isLatestVersion(); }
int LiveHomeServices::qualityRecommend() const { return DataPlayer::getInstance()->getQualityRecommend(); }
void LiveHomeServices::setQualityRecommend(int level) { DataPlayer::getInstance()->setQualityRecommend(level); }

void LiveHomeServices::playButton() {
  if (SoundController* s = SoundController::instance) s->playButton();
}
void LiveHomeServices::PlayHomeBgMusic() {
  if (SoundController* s = SoundController::instance) s->PlayHomeBgMusic();
}
void LiveHomeServices::ShowMsgDialog(const std::string& msg, int countDown) {
  if (UIController* ui = UIController::instance) ui->ShowMsgDialog(msg, countDown);
}

float LiveHomeServices::soundVolume() const { return SoundController::getSoundVolume(); }
float LiveHomeServices::musicVolume() const { return SoundController::getMusicVolume(); }
// Reading a volume needs no controller but setting one does: without it the new value is dropped
// and soundVolume goes on giving the old one.
void LiveHomeServices::setSoundVolume(float vol) {
  if (SoundController* s = SoundController::instance) s->setSoundVolume(vol);
}
void LiveHomeServices::setMusicVolume(float vol) {
  if (SoundController* s = SoundController::instance) s->setMusicVolume(vol);
}

void LiveHomeServices::HideBanner() {
  if (AdController* ads = AdController::instance) ads->HideBanner();
}
void LiveHomeServices::updateRemind(const std::string& name, const std::string& version) {
  // The analytics owner plugs in here when it exists; until then the reminder is only logged.
  Log::info("Analytics update name {} version {}", name, version);
}

// Touches the renderer alone and stores nothing, which suits a level that is only being tried out.
void LiveHomeServices::SetEngineQualityLevel(int level) { QualitySettings::SetQualityLevel(level, true); }
int LiveHomeServices::engineQualityLevel() const { return QualitySettings::GetQualityLevel(); }
void LiveHomeServices::StoreQualityLevel(int level) {
  if (SettingController* q = SettingController::instance) q->SetQualityLevel(level);
}
bool LiveHomeServices::OpenURL(const std::string& url) { return Application::OpenURL(url); }
// Gives back an operation whose progress the caller can follow; LoadScene below returns nothing to
// follow.
std::shared_ptr<AsyncOperation> LiveHomeServices::LoadSceneAsync(const std::string& name) {
  return SceneManager::LoadSceneAsync(name);
}
void LiveHomeServices::LoadScene(const std::string& name) { SceneManager::LoadScene(name); }
void LiveHomeServices::Quit() { Application::Quit(); }

}  // namespace vq
