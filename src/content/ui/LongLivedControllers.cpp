/*
 * Brings up the process-wide controllers in a fixed order, testing the static instance where it
 * creates the object itself and leaving ads, sound and dialogs to their own helper functions.
 */
#include "content/ui/LongLivedControllers.h"

#include "content/ads/AdScreen.h"
#include "content/ui/UiDialogs.h"
#include "game/foundation/EventController.h"
#include "game/foundation/GameNotificationsManager.h"
#include "game/online/ProfileController.h"
#include "game/ui/SettingController.h"
#include "platform/core/Engine.h"

namespace vq::content {

void EnsureLongLivedControllers(bool profile) {
  // Lives until the function returns, so everything created below falls inside the scope.
  Engine::BuildScope scope;
  if (profile && !ProfileController::instance) GameObject::Create("ProfileController")->AddComponent<ProfileController>();
  CreateAdController();
  EnsureSoundController();
  EnsureUIController();
  if (!SettingController::instance) GameObject::Create("SettingController")->AddComponent<SettingController>();
  if (!EventController::instance) GameObject::Create("EventController")->AddComponent<EventController>();
  if (!GameNotificationsManager::instance)
    GameObject::Create("GameNotificationsManager")->AddComponent<GameNotificationsManager>();
}

}  // namespace vq::content
